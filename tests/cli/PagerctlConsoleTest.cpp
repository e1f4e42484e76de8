// pagerctl with its stderr on a terminal: the progress bar, and Ctrl-C during a series of WRITEs.
// The terminal is a pseudo-terminal the test reads; holding its output stops pagerctl at its first
// line of progress, inside the first WRITE, so a signal lands there whatever the machine's speed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "PagerctlTest.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "link/DeviceLibraryFactory.h"
#include "link/sim/PagerFlash.h"
#include "support/TempFolder.h"
#include "support/TestTime.h"

extern char** environ;

namespace pager::testing {
namespace {

// A guard against a hang, never a measure of speed.
constexpr int kHangMilliseconds = 60'000;

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// True once process `pid` waits in a write to its stderr, as when its terminal holds the output.
bool writingToStderr(pid_t pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  std::string number;
  std::string descriptor;
  call >> number >> descriptor;
  return number == std::to_string(SYS_write) && descriptor == "0x2";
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

// True while `signal` waits to be handled by process `pid`.
bool signalPending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const unsigned long long bit = 1ULL << (signal - 1);
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("State:") && line.find('Z') != std::string::npos) return false;
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if ((std::stoull(line.substr(line.find(':') + 1), nullptr, 16) & bit) != 0) return true;
    }
  }
  return false;
}

struct Terminal {
  unsigned short columns = 60;  // 0: a terminal that does not tell its width
  bool outputHeld = false;      // pagerctl's first write waits until releaseOutput()
  std::string environment;      // NAME=VALUE for pagerctl, if any
};

// pagerctl in `folder` with its stderr on a terminal, its stdin a pipe the test types into, its
// stdout a file.
class TerminalRun {
 public:
  TerminalRun(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
              const Terminal& setup)
      : folder_(folder) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    const winsize size{24, setup.columns, 0, 0};
    EXPECT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
    const std::string terminal = ::ptsname(master_);
    terminal_ = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminal_, 0);
    // The bytes as pagerctl wrote them, without a CR added before each LF.
    termios modes{};
    ::tcgetattr(terminal_, &modes);
    ::cfmakeraw(&modes);
    ::tcsetattr(terminal_, TCSANOW, &modes);
    if (setup.outputHeld) {
      EXPECT_EQ(::tcflow(terminal_, TCOOFF), 0);
    }
    int input[2];
    EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
    input_ = input[1];

    std::vector<std::string> words{PAGERCTL_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    // What the terminal shows and where an interrupt lands hang on transfers that take their
    // time, so these runs keep the real pauses the rest of the suite skips.
    const std::string testPauses = std::string(kTestPausesVariable) + "=";
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (!std::string_view(*variable).starts_with(testPauses)) variables.emplace_back(*variable);
    }
    if (!setup.environment.empty()) variables.push_back(setup.environment);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
    // Whatever the test runner ignores or blocks, pagerctl starts as from a shell's foreground.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()), 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
  }

  ~TerminalRun() {
    if (pid_ > 0) finish();
    ::close(master_);
  }

  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // What pagerctl reads from standard input, as typed.
  void type(const std::string& text) {
    EXPECT_EQ(::write(input_, text.data(), text.size()), ssize_t(text.size()));
  }
  // Returns once pagerctl waits for its held output to go on.
  void waitForHeldOutput() {
    waitUntil([this] { return writingToStderr(pid_); }, "wrote to its terminal");
  }

  // Lets a held output go on, as Ctrl-Q after Ctrl-S.
  void releaseOutput() { EXPECT_EQ(::tcflow(terminal_, TCOON), 0); }

  // Sends `signal` and returns once pagerctl has taken it.
  void interrupt(int signal = SIGINT) {
    ASSERT_EQ(::kill(pid_, signal), 0);
    waitUntil([this, signal] { return !signalPending(pid_, signal); }, "took the signal");
  }

  // Reads the terminal until it shows `text`; false when pagerctl ends first.
  bool waitFor(const std::string& text) {
    while (shown_.find(text) == std::string::npos) {
      if (!readTerminal()) return false;
    }
    return true;
  }

  // Lets pagerctl run to its end; everything it showed on the terminal is `err`.
  PagerctlRun finish() {
    ::close(input_);
    releaseOutput();
    ::close(terminal_);
    while (readTerminal()) {
    }
    int waitStatus = 0;
    ::waitpid(pid_, &waitStatus, 0);
    pid_ = -1;
    return {WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1, fileText(folder_ / "stdout"), shown_};
  }

 private:
  // False at the end: every end of the terminal but the test's is closed.
  bool readTerminal() {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, kHangMilliseconds) != 1) {
      ADD_FAILURE() << "pagerctl hangs, having shown: " << shown_;
      return false;
    }
    char bytes[4096];
    const ssize_t count = ::read(master_, bytes, sizeof bytes);
    if (count <= 0) return false;
    shown_.append(bytes, static_cast<std::size_t>(count));
    return true;
  }

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int master_ = -1;
  int terminal_ = -1;
  int input_ = -1;
  std::string shown_;
};

class PagerctlConsole : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    PagerSettings settings;
    settings.address.address[0] = 1234567;
    settings.function.serialNumber = "0000000099";
    ConfigImage image;
    encodeImage(settings, image, test::kTestLocalTime);
    ASSERT_TRUE(saveImageFile(image, folder() / "in.sav").ok);
  }

  // What the simulated pager holds, read back by pagerctl.
  PagerctlRun readBack() {
    TerminalRun read(folder(), {"read", "-o", "back.sav", "--simulator=pager.flash", "-q"}, {});
    return read.finish();
  }

  PagerSettings settingsOf(const std::string& name) {
    ConfigImage image;
    PagerSettings settings;
    EXPECT_TRUE(loadImageFile(folder() / name, image, settings).ok);
    return settings;
  }
};

// Each piece between two carriage returns or line feeds is what the terminal shows on one line.
std::vector<std::string> shownLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

TEST_F(PagerctlConsole, TheBarFitsTheTerminalAndEndsItsLine) {
  const struct {
    const char* what;
    unsigned short columns;
    std::string environment;
    std::string barEnd;  // what the terminal shows from the bar's last count on
  } cases[] = {
      {"60 columns", 60, "", "] 92 of 92 pages\n"},
      {"a width not told, taken as 80", 0, "", "] 92 of 92 pages\n"},
      {"too narrow for a bar", 12, "", "\r92 of 92 pa\n"},
      {"a link failure midway", 60, "PAGERCTL_SIMULATOR_FAULT=unplug@300",
       " of 92 pages\npagerctl: sending the 'f' command at 0x08D100 failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRun write(folder(), {"write", "in.sav", "--simulator"}, {c.columns, false, c.environment});
    const PagerctlRun run = write.finish();
    EXPECT_NE(run.err.find(c.barEnd), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
    const std::size_t width = c.columns == 0 ? 80 : c.columns;
    for (const std::string& line : shownLines(run.err)) {
      if (!line.starts_with("pagerctl: ") && line.find("USB device error") == std::string::npos) {
        EXPECT_LT(line.size(), width) << line;
      }
    }
  }
}

// The first interrupt lets the WRITE under way end verified, then stops the series, as an
// interrupt does while the series waits for Enter.
TEST_F(PagerctlConsole, AnInterruptStopsTheSeriesAfterTheRunningWrite) {
  const struct {
    const char* what;
    bool duringTheWrite;  // else while waiting for Enter before pager 2
  } cases[] = {{"during the first WRITE", true}, {"while waiting for Enter", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder() / "pager.flash");
    TerminalRun write(folder(),
                      {"write", "in.sav", "--inc-address", "--count", "3", "--simulator=pager.flash"},
                      {60, c.duringTheWrite, ""});
    if (c.duringTheWrite) {
      write.type("\n\n");
      write.waitForHeldOutput();
    } else {
      ASSERT_TRUE(write.waitFor("Attach pager 2 of 3 and press Enter (Ctrl-D stops): "));
    }
    write.interrupt();
    const PagerctlRun run = write.finish();
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "Write OK!!!\nnext: address=1234568 serial=0000000099\n") << "one pager written";
    EXPECT_TRUE(run.err.ends_with(
        "\npagerctl: pager 2 of 3 (address 1 1234568, serial number 0000000099) not written: interrupted "
        "after pager 1, the last one written\n"
        "pagerctl: to go on: pagerctl write in.sav --inc-address --address 1234568 --serial 0000000099 "
        "--count 2 "
        "--simulator=pager.flash\n"))
        << run.err;
    const PagerctlRun read = readBack();
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(settingsOf("back.sav").address.address[0], 1234567u);
  }
}

TEST_F(PagerctlConsole, ASecondInterruptAbortsTheWriteHalfWay) {
  TerminalRun write(folder(), {"write", "in.sav", "--inc-address", "--count", "3", "--simulator=pager.flash"},
                    {60, true, ""});
  write.type("\n\n");
  write.waitForHeldOutput();
  write.interrupt();
  write.interrupt();
  const PagerctlRun run = write.finish();
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.ends_with(
      "\npagerctl: pager 1 of 3 (address 1 1234567, serial number 0000000099) is half-written, interrupted "
      "again: write it again\n"
      "pagerctl: to go on: pagerctl write in.sav --inc-address --address 1234567 --serial 0000000099 --count "
      "3 "
      "--simulator=pager.flash\n"))
      << run.err;
  PagerFlash flash;
  ASSERT_EQ(flash.useFile(folder() / "pager.flash"), PagerFlash::FileUse::kept);
  EXPECT_FALSE(flash.toImage().hasMagic()) << "the header page, written last, is not there yet";
}

}  // namespace
}  // namespace pager::testing
