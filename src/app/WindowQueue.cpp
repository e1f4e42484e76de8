#include "app/WindowQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <future>
#include <stdexcept>

namespace pager {

WindowQueue::WindowQueue() : wakeUp_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (wakeUp_ < 0) throw std::runtime_error("no eventfd for the window's queue");
  notifier_ = std::make_unique<QSocketNotifier>(wakeUp_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { runPending(); });
}

WindowQueue::~WindowQueue() {
  notifier_.reset();
  ::close(wakeUp_);
}

void WindowQueue::post(std::function<void()> work) {
  if (detached_) return;
  {
    const std::lock_guard lock(mutex_);
    pending_.push_back([this, work = std::move(work)] {
      if (!detached_) work();
    });
  }
  wakeWindow();
}

void WindowQueue::wakeWindow() {
  const std::uint64_t one = 1;
  // Only a full counter fails, and then the window's thread has a wake-up coming anyway.
  [[maybe_unused]] const auto written = ::write(wakeUp_, &one, sizeof one);
}

void WindowQueue::wait(std::function<void()> work) {
  if (detached_) return;
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  {
    const std::lock_guard lock(mutex_);
    // The worker waits for this even once the queue is detached.
    pending_.push_back([this, &work, &done] {
      if (!detached_) work();
      done.set_value();
    });
  }
  wakeWindow();
  finished.wait();
}

void WindowQueue::runPending() {
  std::uint64_t count = 0;
  [[maybe_unused]] const auto read = ::read(wakeUp_, &count, sizeof count);
  // A piece of work may open a message box and so run this again from its own event loop; by
  // then the worker waits for that box, and what it posted before has been taken already.
  for (;;) {
    std::function<void()> work;
    {
      const std::lock_guard lock(mutex_);
      if (pending_.empty()) return;
      work = std::move(pending_.front());
      pending_.pop_front();
    }
    work();
  }
}

}  // namespace pager
