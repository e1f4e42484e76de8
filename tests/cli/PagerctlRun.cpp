/*
 * Runs pagerctl as a child process for the tests. The constructor turns a Launch into spawn file
 * actions, a signal setup, an argument list and an environment, then spawns. While the child runs,
 * a test can type to it, wait for text on its terminal, hold and release its output or send it a
 * signal. finish() ends the input, drains the terminal, reaps the child and gathers exit status
 * and output, either from files in the launch folder or from the text read off the terminal. The
 * destructor calls it when the test has not.
 */
#include "PagerctlRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

extern char** environ;

namespace pager::testing {

namespace {

// A guard against a hang, never a measure of speed.
constexpr int kHangMilliseconds = 60'000;

constexpr const char* kOutName = ".stdout";
constexpr const char* kErrName = ".stderr";
constexpr const char* kInName = ".stdin";

// A file that is missing or empty gives an empty string.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// True once process `pid` waits in a write to its stderr, as when its terminal holds the output.
bool writingToStderr(pid_t pid) {
  // The kernel shows a blocked call here as its number, then its arguments in hex, so a write to
  // descriptor 2 reads as SYS_write followed by 0x2. A process that is running shows no number and
  // gives false.
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  std::string number;
  std::string descriptor;
  call >> number >> descriptor;
  return number == std::to_string(SYS_write) && descriptor == "0x2";
}

// True while `signal` waits to be handled by process `pid`.
bool signalPending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // Signal n has bit n - 1 in the masks: SIGINT, 2, is tested as 0x2.
  const unsigned long long bit = 1ULL << (signal - 1);
  for (std::string line; std::getline(status, line);) {
    // A zombie will never handle a signal, so a pending bit must not keep the caller waiting. The
    // State line comes before the masks, so this is decided first.
    if (line.starts_with("State:") && line.find('Z') != std::string::npos) return false;
    // SigPnd holds signals sent to the thread, ShdPnd those sent to the whole process, which is
    // where kill() puts them.
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if ((std::stoull(line.substr(line.find(':') + 1), nullptr, 16) & bit) != 0) return true;
    }
  }
  return false;
}

// Polls `condition` until it holds; false, after a failure naming `what`, when it never does.
bool waitUntil(const std::function<bool()>& condition, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "pagerctl never " << what;
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

std::string variableName(const std::string& variable) { return variable.substr(0, variable.find('=')); }

// The test's environment with the launch's additions, each in place of the variable of its name,
// and the pauses it asks for.
std::vector<std::string> environmentOf(const Launch& launch) {
  std::vector<std::string> added = launch.environment;
  // The programming log of a test, and the records that wait for it, stay in its folder, never in
  // the user's own.
  for (const auto& [name, home] : {std::pair{"XDG_DATA_HOME", defaultDataHome(launch.folder)},
                                   std::pair{"XDG_STATE_HOME", defaultStateHome(launch.folder)}}) {
    // A launch that sets one of these itself keeps its own value.
    if (std::ranges::none_of(added, [name](const std::string& a) { return variableName(a) == name; }))
      added.push_back(std::string(name) + "=" + home.string());
  }
  if (launch.pauses == Pauses::recorded) added.push_back(std::string(kPausesVariable) + "=recorded");
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string name = variableName(*variable);
    // An inherited pauses variable is dropped even when the launch asks for none, so the tests'
    // own environment cannot switch recording on.
    const bool replaced =
        name == kPausesVariable ||
        std::ranges::any_of(added, [&name](const std::string& a) { return variableName(a) == name; });
    if (!replaced) variables.emplace_back(*variable);
  }
  variables.insert(variables.end(), added.begin(), added.end());
  return variables;
}

// The pointers lead into the strings of `words`, which must outlive the list and stay unchanged
// while it is used. The null at the end is what exec needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> list;
  for (std::string& word : words) list.push_back(word.data());
  list.push_back(nullptr);
  return list;
}

// A new pseudo-terminal's end for the test; its other end's name in `name`.
int openTerminal(std::string& name) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  EXPECT_EQ(::grantpt(master), 0);
  EXPECT_EQ(::unlockpt(master), 0);
  name = ::ptsname(master);
  return master;
}

// What starts pagerctl as `nobody` when the tests run as root: nothing otherwise.
std::vector<std::string> asOrdinaryUser() {
  if (::geteuid() != 0) return {};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) {
    ADD_FAILURE() << "no user nobody to run pagerctl as an ordinary user";
    return {};
  }
  // setpriv replaces itself with the program after `--`, so the spawned pid is still pagerctl's
  // own. The path is absolute because posix_spawn does not search PATH.
  return {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
          "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
}

}  // namespace

// Several pagerctl may run at once in one folder (stations sharing a log): each keeps its own
// standard streams there.
std::filesystem::path PagerctlProcess::ownFile(const char* name) const {
  return folder_ / (name + std::to_string(number_));
}

PagerctlProcess::PagerctlProcess(const Launch& launch) : folder_(launch.folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they are added, so relative paths opened by the later ones are
  // resolved from the launch folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());

  int typed[2] = {-1, -1};
  // A terminal for input is opened with the one for stderr, below.
  const bool terminalInput = launch.errorTerminal && launch.errorTerminal->input;
  if (launch.typedInput && !terminalInput) {
    // Close-on-exec keeps the child from inheriting the write end; otherwise closing input_ here
    // would never give it an end of input. The copy made on descriptor 0 does not carry the flag.
    EXPECT_EQ(::pipe2(typed, O_CLOEXEC), 0);
    input_ = typed[1];
    posix_spawn_file_actions_adddup2(&actions, typed[0], 0);
  } else if (!terminalInput) {
    std::filesystem::path in = launch.inputFile;
    if (in.empty() && !launch.input.empty()) {
      inputFile_ = ownFile(kInName);
      // The temporary stream is closed at the end of this statement, so the text is on disk before
      // the child opens it.
      std::ofstream(inputFile_, std::ios::binary) << launch.input;
      in = inputFile_;
    }
    posix_spawn_file_actions_addopen(&actions, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
  }

  int closedPipe[2] = {-1, -1};
  const std::filesystem::path outPath = ownFile(kOutName);
  switch (launch.output) {
    case Output::captured:
      capturedOut_ = true;
      posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case Output::appended:
      posix_spawn_file_actions_addopen(&actions, 1, launch.outputFile.c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY, 0600);
      break;
    case Output::terminal: {
      std::string name;
      outputMaster_ = openTerminal(name);
      posix_spawn_file_actions_addopen(&actions, 1, name.c_str(), O_WRONLY | O_NOCTTY, 0);
      break;
    }
    case Output::closedPipe:
      // The reader is closed before pagerctl starts, so its very first write fails.
      EXPECT_EQ(::pipe2(closedPipe, O_CLOEXEC), 0);
      ::close(closedPipe[0]);
      posix_spawn_file_actions_adddup2(&actions, closedPipe[1], 1);
      break;
  }

  const std::filesystem::path errPath = ownFile(kErrName);
  if (launch.errorTerminal) {
    std::string name;
    errorMaster_ = openTerminal(name);
    const winsize size{24, launch.errorTerminal->columns, 0, 0};
    EXPECT_EQ(::ioctl(errorMaster_, TIOCSWINSZ, &size), 0);
    // Held open by the test so that size, modes and the hold are in place before pagerctl starts.
    // While it is open the master end sees no end of output, so finish() closes it before
    // draining.
    terminal_ = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminal_, 0);
    // The bytes as pagerctl wrote them, without a CR added before each LF.
    termios modes{};
    ::tcgetattr(terminal_, &modes);
    ::cfmakeraw(&modes);
    ::tcsetattr(terminal_, TCSANOW, &modes);
    if (launch.errorTerminal->held) {
      EXPECT_EQ(::tcflow(terminal_, TCOOFF), 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, name.c_str(), O_RDWR | O_NOCTTY, 0);
    // Must follow the open of descriptor 2, which it copies.
    if (terminalInput) posix_spawn_file_actions_adddup2(&actions, 2, 0);
  } else {
    capturedErr_ = true;
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // The attribute takes its own copy, so the set can be filled again for the defaults. Blocked and
  // ignored signals pass through exec: a test runner that ignores SIGINT would otherwise hand that
  // on to pagerctl.
  posix_spawnattr_setsigmask(&attributes, &signals);
  for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> words = launch.ordinaryUser ? asOrdinaryUser() : std::vector<std::string>{};
  words.push_back(launch.program.empty() ? std::filesystem::path(PAGERCTL_PATH) : launch.program);
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<std::string> variables = environmentOf(launch);
  // `words` and `variables` are named locals because these lists point into them until the spawn.
  const std::vector<char*> argv = pointers(words);
  const std::vector<char*> envp = pointers(variables);
  EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()), 0);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (typed[0] >= 0) ::close(typed[0]);
  if (closedPipe[1] >= 0) ::close(closedPipe[1]);
}

PagerctlProcess::~PagerctlProcess() {
  if (pid_ > 0) finish();
}

// Input goes to the pipe if there is one, otherwise to the terminal's master end, whose bytes the
// child reads as keys.
void PagerctlProcess::type(const std::string& text) {
  const int keys = input_ >= 0 ? input_ : errorMaster_;
  EXPECT_EQ(::write(keys, text.data(), text.size()), ssize_t(text.size()));
}

void PagerctlProcess::waitForHeldOutput() {
  waitUntil([this] { return writingToStderr(pid_); }, "wrote to its terminal");
}

void PagerctlProcess::releaseOutput() {
  if (terminal_ >= 0) {
    EXPECT_EQ(::tcflow(terminal_, TCOON), 0);
  }
}

// Returns once the signal is no longer pending or the process has ended; a handler may still be
// running then.
void PagerctlProcess::interrupt(int signal) {
  ASSERT_EQ(::kill(pid_, signal), 0);
  waitUntil([this, signal] { return !signalPending(pid_, signal); }, "took the signal");
}

// Searches all the text shown so far, so text that came earlier matches at once, as does text
// split over two reads.
bool PagerctlProcess::waitFor(const std::string& text) {
  while (shown_.find(text) == std::string::npos) {
    if (!readTerminal()) return false;
  }
  return true;
}

// False at the end: every end of the terminal but the test's is closed.
bool PagerctlProcess::readTerminal() {
  pollfd ready{errorMaster_, POLLIN, 0};
  // A timeout gives 0 and an error -1; both count as a hang. A hang-up counts as ready, and the
  // read below then reports the end.
  if (::poll(&ready, 1, kHangMilliseconds) != 1) {
    ADD_FAILURE() << "pagerctl hangs, having shown: " << shown_;
    return false;
  }
  char bytes[4096];
  const ssize_t count = ::read(errorMaster_, bytes, sizeof bytes);
  if (count <= 0) return false;
  shown_.append(bytes, static_cast<std::size_t>(count));
  return true;
}

PagerctlRun PagerctlProcess::finish() {
  PagerctlRun result;
  // Gives a pagerctl that reads to the end of its input the end it waits for, before anything here
  // waits for it.
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  if (terminal_ >= 0) {
    releaseOutput();
    ::close(terminal_);
    terminal_ = -1;
    // Drained before waitpid: a child blocked on a full terminal buffer could not exit.
    while (readTerminal()) {
    }
    ::close(errorMaster_);
    errorMaster_ = -1;
  }
  if (pid_ > 0) {
    int waitStatus = 0;
    ::waitpid(pid_, &waitStatus, 0);
    // A child killed by a signal leaves status at its initial value.
    if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
  }
  // Keeps the destructor from waiting for the same child again.
  pid_ = -1;
  if (outputMaster_ >= 0) ::close(outputMaster_);
  outputMaster_ = -1;
  // Read only after the child is reaped, when it can write no more.
  if (capturedOut_) result.out = slurp(ownFile(kOutName));
  result.err = capturedErr_ ? slurp(ownFile(kErrName)) : shown_;
  for (const char* name : {kOutName, kErrName}) std::filesystem::remove(ownFile(name));
  if (!inputFile_.empty()) std::filesystem::remove(inputFile_);
  return result;
}

PagerctlRun runPagerctl(const Launch& launch) { return PagerctlProcess(launch).finish(); }

// Made absolute because the child changes folder: from /tmp, `run` gives /tmp/run/.data, while a
// relative run/.data would mean /tmp/run/run/.data to the child.
std::filesystem::path defaultDataHome(const std::filesystem::path& folder) {
  return std::filesystem::absolute(folder) / ".data";
}

std::filesystem::path defaultStateHome(const std::filesystem::path& folder) {
  return std::filesystem::absolute(folder) / ".state";
}

}  // namespace pager::testing
