#pragma once
// The one way the tests start the built pagerctl: in a folder of the test's, with its arguments,
// its standard input, additions to its environment, its standard output captured, appended to a
// file, on a terminal or on a closed pipe, and its stderr captured or on a terminal the test reads
// as pagerctl goes.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pager::testing {

struct PagerctlRun {
  int status = -1;  // the exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;  // with an ErrorTerminal: everything the terminal showed
};

enum class Output {
  captured,    // into PagerctlRun::out
  appended,    // appended to Launch::outputFile
  terminal,    // a terminal of its own; nothing is captured
  closedPipe,  // a pipe whose reader has gone: every write fails (EPIPE, SIGPIPE)
};

// pagerctl's stderr on a terminal, instead of captured.
struct ErrorTerminal {
  unsigned short columns = 60;  // 0: a terminal that does not tell its width
  bool held = false;            // pagerctl's first write to it waits until releaseOutput()
  bool input = false;           // standard input is this terminal too: PagerctlProcess::type types on it
};

// The simulated programmer's pauses are recorded rather than slept, unless a test needs them
// real: a signal that has to land amid a transfer, a progress bar drawn as the pages go, and one
// WRITE at the pace of a real one.
enum class Pauses { recorded, real };

inline constexpr const char* kPausesVariable = "PAGERPROG_TEST_PAUSES";

struct Launch {
  std::filesystem::path program;  // a copy of the built pagerctl, else the built one itself
  std::vector<std::string> arguments;
  std::filesystem::path folder;  // the working folder; captured streams are kept there meanwhile
  std::string input;             // standard input's text, without inputFile or typedInput
  std::filesystem::path inputFile;
  bool typedInput = false;  // a pipe that PagerctlProcess::type writes into until finish()
  Output output = Output::captured;
  std::filesystem::path outputFile;  // for Output::appended
  std::optional<ErrorTerminal> errorTerminal;
  // NAME=VALUE, in place of the test's own NAME. Without XDG_DATA_HOME, defaultDataHome(folder);
  // without XDG_STATE_HOME, defaultStateHome(folder).
  std::vector<std::string> environment;
  Pauses pauses = Pauses::recorded;
  // pagerctl runs as an ordinary user would: as `nobody` (through setpriv) when the tests run as
  // root, whom no file's permissions stop. The folder must let that user in.
  bool ordinaryUser = false;
};

// A running pagerctl. Whatever the test runner ignores or blocks, it starts as from a shell's
// foreground: SIGINT, SIGTERM and SIGPIPE at their defaults, nothing blocked.
class PagerctlProcess {
 public:
  explicit PagerctlProcess(const Launch& launch);
  ~PagerctlProcess();
  PagerctlProcess(const PagerctlProcess&) = delete;
  PagerctlProcess& operator=(const PagerctlProcess&) = delete;

  // What pagerctl reads from standard input, as typed (Launch::typedInput, ErrorTerminal::input).
  void type(const std::string& text);
  // Returns once pagerctl waits for its held terminal output to go on.
  void waitForHeldOutput();
  // Lets a held output go on, as Ctrl-Q after Ctrl-S.
  void releaseOutput();
  // Sends `signal` and returns once pagerctl has taken it.
  void interrupt(int signal);
  // Reads the terminal until it shows `text`; false when pagerctl ends first.
  bool waitFor(const std::string& text);

  // Ends standard input, lets pagerctl run to its end and gives what it did.
  PagerctlRun finish();

 private:
  bool readTerminal();
  std::filesystem::path ownFile(const char* name) const;

  std::filesystem::path folder_;
  const int number_ = [] {
    static std::atomic<int> made{0};
    return ++made;
  }();
  std::filesystem::path inputFile_;  // written for Launch::input; removed at the end
  pid_t pid_ = -1;
  int input_ = -1;         // the typed input's end
  int terminal_ = -1;      // the error terminal's end that pagerctl writes to, kept by the test
  int errorMaster_ = -1;   // ... and the end the test reads
  int outputMaster_ = -1;  // Output::terminal, kept open while pagerctl runs
  bool capturedOut_ = false;
  bool capturedErr_ = false;
  std::string shown_;
};

// Where pagerctl keeps its data (the programming log) when a launch in `folder` says nowhere else.
std::filesystem::path defaultDataHome(const std::filesystem::path& folder);
// ... and its state (the log's records that cannot be kept beside it).
std::filesystem::path defaultStateHome(const std::filesystem::path& folder);

// Starts pagerctl and lets it run to its end.
PagerctlRun runPagerctl(const Launch& launch);

}  // namespace pager::testing
