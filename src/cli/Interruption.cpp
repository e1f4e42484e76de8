#include "cli/Interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace pager::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// What the handler reads: set outside it, and only between two transfers or before one.
volatile std::sig_atomic_t gRequested = 0;
char gAbortMessage[4096];
volatile std::sig_atomic_t gAbortLength = 0;

// Async-signal-safe calls only. Both signals are blocked while it runs.
extern "C" void onInterrupt(int signal) {
  if (gRequested == 0) {
    gRequested = 1;
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) {
      ::dup2(nothing, STDIN_FILENO);
      ::close(nothing);
    }
    return;
  }
  // Nothing is left to do when the message cannot be written.
  [[maybe_unused]] const ssize_t written =
      ::write(STDERR_FILENO, gAbortMessage, static_cast<std::size_t>(gAbortLength));
  ::_exit(128 + signal);
}

}  // namespace

Interruption::Interruption() {
  gRequested = 0;
  gAbortLength = 0;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  // A system call the first signal breaks into goes on: a line of progress is not cut short, and a
  // read of standard input reads the end of it.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t index = 0; index < std::size(kSignals); ++index) {
    ::sigaction(kSignals[index], nullptr, &previous_[index]);
    if (previous_[index].sa_handler != SIG_IGN) ::sigaction(kSignals[index], &action, nullptr);
  }
}

Interruption::~Interruption() {
  for (std::size_t index = 0; index < std::size(kSignals); ++index)
    ::sigaction(kSignals[index], &previous_[index], nullptr);
}

bool Interruption::requested() const { return gRequested != 0; }

void Interruption::transferStarts(std::string_view abortMessage) {
  gAbortLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::size_t length = std::min(abortMessage.size(), sizeof gAbortMessage);
  std::memcpy(gAbortMessage, abortMessage.data(), length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gAbortLength = static_cast<std::sig_atomic_t>(length);
}

void Interruption::transferEnded() { gAbortLength = 0; }

}  // namespace pager::cli
