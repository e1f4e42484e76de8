#pragma once
// Pauses recorded instead of slept, so that transfers run at once and their pauses can be checked.

#include <chrono>
#include <mutex>
#include <numeric>
#include <vector>

#include "link/Pauses.h"

namespace pager::test {

class RecordingPauses final : public Pauses {
 public:
  void pause(std::chrono::milliseconds duration) override {
    const std::lock_guard lock(mutex_);
    pauses_.push_back(duration);
  }

  std::vector<std::chrono::milliseconds> pauses() const {
    const std::lock_guard lock(mutex_);
    return pauses_;
  }
  std::chrono::milliseconds total() const {
    const auto all = pauses();
    return std::accumulate(all.begin(), all.end(), std::chrono::milliseconds{0});
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::chrono::milliseconds> pauses_;
};

}  // namespace pager::test
