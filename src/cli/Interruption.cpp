#include "cli/Interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pager::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

volatile std::sig_atomic_t gRequested = 0;
volatile std::sig_atomic_t gAborting = 0;
volatile std::sig_atomic_t gWakeDescriptor = -1;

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
  if (gAborting != 0) ::_exit(128 + signal);
  gAborting = 1;
  const auto number = static_cast<unsigned char>(signal);
  // The pipe has room: nothing but the destructor writes to it, once.
  [[maybe_unused]] const ssize_t written = ::write(gWakeDescriptor, &number, 1);
}

// Nothing is left to do when stderr cannot be written.
void writeAll(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

Interruption::Interruption() {
  gRequested = 0;
  gAborting = 0;
  if (::pipe2(wake_, O_CLOEXEC) == 0) {
    gWakeDescriptor = wake_[1];
    watcher_ = std::thread([this] { watch(); });
  }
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
  if (watcher_.joinable()) {
    const unsigned char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
    watcher_.join();
  }
  gWakeDescriptor = -1;
  for (const int end : wake_) {
    if (end >= 0) ::close(end);
  }
}

void Interruption::watch() {
  unsigned char signal = 0;
  for (;;) {
    const ssize_t count = ::read(wake_[0], &signal, 1);
    if (count == 1) break;
    if (count < 0 && errno == EINTR) continue;
    return;
  }
  if (signal == 0) return;
  const std::lock_guard lock(mutex_);
  // Recorded first: the message may wait for a terminal whose output is held, and the transfer
  // goes on as soon as that terminal lets it.
  if (recordAbort_) recordAbort_();
  writeAll(abortMessage_);
  ::_exit(128 + signal);
}

bool Interruption::requested() const { return gRequested != 0; }

void Interruption::transferStarts(std::string abortMessage, std::function<void()> recordAbort) {
  const std::lock_guard lock(mutex_);
  abortMessage_ = std::move(abortMessage);
  recordAbort_ = std::move(recordAbort);
}

void Interruption::transferEnded() {
  const std::lock_guard lock(mutex_);
  abortMessage_.clear();
  recordAbort_ = nullptr;
}

}  // namespace pager::cli
