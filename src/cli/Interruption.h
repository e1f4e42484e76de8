#pragma once
// Ctrl-C (SIGINT) and SIGTERM while pagerctl programs a series of pagers. The first asks the
// series to stop, which it does between two transfers, never within one; it also ends standard
// input, so that a wait for Enter ends at once. The second aborts at once: it has the running
// transfer recorded as aborted, prints the message set for it, and exits with 128 + the signal's
// number (130 for Ctrl-C); a third does not wait for the record. A signal that was ignored when
// pagerctl started, as in a background job, stays ignored.
//
// A signal handler can do little safely, so the abort is carried out by a thread of its own that
// the handler wakes: it may print, and write to the programming log, while the transfer's own
// threads are stopped in the middle of their packets.

#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace pager::cli {

class Interruption {
 public:
  // Catches the signals until destroyed; one at a time.
  Interruption();
  ~Interruption();
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  // True once the first signal has come.
  bool requested() const;
  // What a second signal does while the transfer that starts now runs: calls `recordAbort` (on a
  // thread of its own), then prints `abortMessage` before pagerctl exits.
  void transferStarts(std::string abortMessage, std::function<void()> recordAbort = {});
  // From now on a second signal exits without a word. Waits for an abort under way, which ends
  // pagerctl.
  void transferEnded();

 private:
  void watch();

  struct sigaction previous_[2];
  int wake_[2] = {-1, -1};  // the handler writes the signal's number, the destructor a 0
  std::mutex mutex_;        // held while an abort runs
  std::string abortMessage_;
  std::function<void()> recordAbort_;
  std::thread watcher_;
};

}  // namespace pager::cli
