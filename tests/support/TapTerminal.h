#pragma once
// A paging terminal on a pseudo-terminal for the TAP client to talk to: it prompts for the ID,
// takes the log-on, answers each block it receives from a script and the log-off, and keeps what
// it received so a test can check every block's checksum.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pager::test {

inline const std::string kGoAhead = "110 1.8\r\x06\r\x1b[p\r";
inline const std::string kAck = "211 Page sent\r\x06\r";
inline const std::string kNak = "\x15\r";
inline const std::string kGoodbye = "115 Goodbye\r\x1b\x04\r";

struct TerminalScript {
  bool prompts = true;                    // answers a carriage return with "ID="
  std::string logOnAnswer = kGoAhead;     // for each log-on, until the client gives up
  std::vector<std::string> blockAnswers;  // in the order the blocks come; kAck after the last
  std::string logOffAnswer = kGoodbye;
};

class TapTerminal {
 public:
  explicit TapTerminal(TerminalScript script);
  ~TapTerminal();
  TapTerminal(const TapTerminal&) = delete;
  TapTerminal& operator=(const TapTerminal&) = delete;

  const std::string& port() const { return port_; }
  std::vector<std::string> blocks() const;
  std::vector<std::string> passwords() const;
  bool loggedOff() const;

 private:
  void serve();
  // Answers the complete requests at the front of `heard` and removes them.
  void answer(std::string& heard);
  void say(const std::string& bytes);

  TerminalScript script_;
  int master_ = -1;
  int slave_ = -1;  // held open so that the line never hangs up between clients
  std::string port_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> blocks_;
  std::vector<std::string> passwords_;
  bool loggedOff_ = false;
  std::thread server_;
};

}  // namespace pager::test
