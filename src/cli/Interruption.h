#pragma once
// Ctrl-C (SIGINT) and SIGTERM while pagerctl programs a series of pagers. The first asks the
// series to stop, which it does between two transfers, never within one; it also ends standard
// input, so that a wait for Enter ends at once. The second aborts at once: it prints the message
// set for the running transfer and exits with 128 + the signal's number (130 for Ctrl-C). A signal
// that was ignored when pagerctl started, as in a background job, stays ignored.

#include <csignal>
#include <string_view>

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
  // What a second signal prints while the transfer that starts now runs, cut to 4 KB.
  void transferStarts(std::string_view abortMessage);
  // From now on a second signal exits without a word.
  void transferEnded();

 private:
  struct sigaction previous_[2];
};

}  // namespace pager::cli
