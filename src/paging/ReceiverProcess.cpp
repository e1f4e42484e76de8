/*
 * Runs a command as a child process with two pipes, one for its audio and one for its standard
 * error, and reads both under a deadline. start spawns the child and hands the read ends to the
 * object; read then serves both pipes from one poll, so that a full error pipe does not stall the
 * child while audio is awaited. Once read gives ended, endText gathers the remaining errors and
 * the exit status. The destructor kills and reaps a child still held; -1 marks a descriptor or pid
 * already given up.
 */
#include "paging/ReceiverProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace pager {
namespace {

// How much of the command's standard error is kept: enough for its last lines.
constexpr std::size_t kErrorsKept = 4096;
// One budget for both waits of endText, the errors and the exit together.
constexpr std::chrono::milliseconds kEndGrace{500};

struct Pipe {
  int read = -1;
  int write = -1;
};

bool openPipe(Pipe& pipe) {
  int ends[2];
  // Close-on-exec keeps these ends out of other programs started by this process, where a stray
  // write end would hold back the end of file.
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  pipe = {ends[0], ends[1]};
  return true;
}

void closeBoth(Pipe& pipe) {
  if (pipe.read >= 0) ::close(pipe.read);
  if (pipe.write >= 0) ::close(pipe.write);
}

// Trailing line ends are skipped first: "a\nb\r\n" gives "b", and text of line ends alone gives an
// empty string.
std::string lastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos) return {};
  const std::size_t newline = text.find_last_of('\n', end);
  const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
  return text.substr(start, end + 1 - start);
}

// Waits until `descriptor` can be read, or until `deadline`.
bool readable(int descriptor, std::chrono::steady_clock::time_point deadline) {
  // Rounded up, so that a remainder of 0.4 ms still waits 1 ms instead of counting as time up.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd ready{descriptor, POLLIN, 0};
  return left.count() > 0 && ::poll(&ready, 1, static_cast<int>(left.count())) > 0;
}

}  // namespace

std::optional<ReceiverProcess> ReceiverProcess::start(const std::vector<std::string>& words,
                                                      std::string& error) {
  Pipe output;
  Pipe errors;
  if (!openPipe(output) || !openPipe(errors)) {
    error = std::string("the receiver command cannot be started: ") + std::strerror(errno);
    closeBoth(output);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 lose close-on-exec, so they survive the exec while the original ends
  // do not.
  posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
  // The technician's command gets its three streams and nothing else of ours: no log, no port.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  std::vector<char*> argv;
  // `words` must hold at least the program, since argv[0] is used below, and must outlive the
  // spawn, since only pointers are taken.
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Gives the error number back instead of setting errno. The parent's write ends are closed on
  // either outcome: one left open would keep read from seeing the end of file.
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output.write);
  ::close(errors.write);
  if (failed != 0) {
    error = "the receiver command " + words.front() + " cannot be started: " + std::strerror(failed);
    ::close(output.read);
    ::close(errors.read);
    return std::nullopt;
  }
  return ReceiverProcess(pid, output.read, errors.read);
}

// The source is left with -1 everywhere, so its destructor neither closes these descriptors nor
// kills this child.
ReceiverProcess::ReceiverProcess(ReceiverProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_(std::exchange(other.output_, -1)),
      errors_(std::exchange(other.errors_, -1)),
      lastErrors_(std::move(other.lastErrors_)) {}

ReceiverProcess::~ReceiverProcess() { stop(); }

void ReceiverProcess::stop() {
  if (output_ >= 0) ::close(output_);
  if (errors_ >= 0) ::close(errors_);
  output_ = errors_ = -1;
  // The test matters beyond tidiness: kill with -1 would signal every process this user may
  // signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

void ReceiverProcess::readErrors() {
  char bytes[512];
  const ssize_t got = ::read(errors_, bytes, sizeof bytes);
  // End of file and a failed read are treated alike: the error stream is given up and the audio
  // goes on.
  if (got <= 0) {
    ::close(errors_);
    errors_ = -1;
    return;
  }
  lastErrors_.append(bytes, static_cast<std::size_t>(got));
  // The oldest bytes go first: 4000 kept and 512 new make 4512, so 416 are dropped.
  if (lastErrors_.size() > kErrorsKept) lastErrors_.erase(0, lastErrors_.size() - kErrorsKept);
}

ReceiverRead ReceiverProcess::read(std::vector<char>& bytes, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (output_ < 0) return ReceiverRead::ended;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return ReceiverRead::timedOut;
    pollfd ready[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
    if (::poll(ready, errors_ >= 0 ? 2 : 1, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      return ReceiverRead::ended;
    }
    if (errors_ >= 0 && (ready[1].revents & (POLLIN | POLLHUP)) != 0) readErrors();
    // A hang-up counts as readable, because the pipe may still hold audio; read delivers that
    // first and gives 0 only afterwards.
    if ((ready[0].revents & (POLLIN | POLLHUP)) == 0) continue;
    char chunk[8192];
    const ssize_t got = ::read(output_, chunk, sizeof chunk);
    if (got > 0) {
      bytes.insert(bytes.end(), chunk, chunk + got);
      return ReceiverRead::data;
    }
    if (got < 0 && errno == EINTR) continue;
    ::close(output_);
    output_ = -1;
  }
}

std::string ReceiverProcess::endText() {
  // A command that closed its output is about to end: its last words and its status come at once.
  const auto deadline = std::chrono::steady_clock::now() + kEndGrace;
  while (errors_ >= 0 && readable(errors_, deadline)) readErrors();
  std::string text = "closed its output";
  // A pidfd turns readable when the process ends, which gives the wait a deadline that waitpid
  // lacks. Without one, the text stays "closed its output".
  const int exited = pid_ > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)) : -1;
  int status = 0;
  if (exited >= 0 && readable(exited, deadline) && ::waitpid(pid_, &status, WNOHANG) == pid_) {
    // The child is reaped here and its pid may be used again, so stop must no longer signal it.
    pid_ = -1;
    if (WIFEXITED(status)) text = "ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) text = std::string("was ended by ") + strsignal(WTERMSIG(status));
  }
  if (exited >= 0) ::close(exited);
  const std::string said = lastLine(lastErrors_);
  return said.empty() ? text : text + " (it said \"" + said + "\")";
}

}  // namespace pager
