#pragma once
// Carries work from the transfer's worker thread to the window's thread, in the order it was
// given. The work and the waiting for it pass through a standard mutex and promises, and the
// window's thread is woken through an eventfd it watches: nothing of ours travels inside Qt's
// event queue, whose locks are out of sight of a race detector.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

namespace pager {

class WindowQueue {
 public:
  // Made on the window's thread, which runs the work from then on.
  WindowQueue();
  ~WindowQueue();
  WindowQueue(const WindowQueue&) = delete;
  WindowQueue& operator=(const WindowQueue&) = delete;

  // From any other thread: `work` runs on the window's thread after all work posted before it.
  void post(std::function<void()> work);
  // The same, and returns once `work` has run.
  void wait(std::function<void()> work);
  // From now on no work runs, neither what is given nor what waits its turn, and a worker waiting
  // for its work goes on as soon as the window's thread comes to it: for an owner going away
  // while its worker still reports.
  void detach() { detached_ = true; }
  bool detached() const { return detached_; }

 private:
  void runPending();
  void wakeWindow();

  int wakeUp_;  // eventfd
  std::unique_ptr<QSocketNotifier> notifier_;
  std::mutex mutex_;
  std::deque<std::function<void()>> pending_;
  std::atomic<bool> detached_{false};
};

}  // namespace pager
