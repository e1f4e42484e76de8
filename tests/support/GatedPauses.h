#pragma once
// Pauses that hold a transfer at its first pause until the test lets it go, so that what happens
// while a transfer runs can be tried without sleeping through one.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "link/Pauses.h"

namespace pager::test {

class GatedPauses final : public Pauses {
 public:
  void pause(std::chrono::milliseconds) override {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

  void open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace pager::test
