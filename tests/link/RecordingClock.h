/*
 * Lets code that waits run on at once while a test asks afterwards how long it would have waited;
 * a mutex guards the list, so pauses may come from several threads.
 */
#pragma once
// A clock for tests: a fixed time and pauses recorded instead of slept.

#include <chrono>
#include <mutex>
#include <numeric>
#include <vector>

#include "image/Clock.h"

namespace pager::test {

class RecordingClock final : public Clock {
 public:
  LocalTime now() const override { return {2024, 5, 6, 7, 8}; }
  void pause(std::chrono::milliseconds duration) override {
    const std::lock_guard lock(mutex_);
    pauses_.push_back(duration);
  }

  std::vector<std::chrono::milliseconds> pauses() const {
    const std::lock_guard lock(mutex_);
    return pauses_;
  }
  std::chrono::milliseconds total() const {
    // pauses() takes the lock itself, so it must not be held here: a std::mutex cannot be locked
    // twice by one thread.
    const auto all = pauses();
    return std::accumulate(all.begin(), all.end(), std::chrono::milliseconds{0});
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::chrono::milliseconds> pauses_;
};

}  // namespace pager::test
