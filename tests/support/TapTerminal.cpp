#include "support/TapTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

namespace pager::test {
namespace {

constexpr char kStx = '\x02';
constexpr char kEsc = '\x1b';
constexpr char kEot = '\x04';

// Where the request at the front of `heard` ends, past its CR, or 0 while it is incomplete.
std::size_t requestEnd(const std::string& heard) {
  if (heard.front() != kStx) {
    const std::size_t cr = heard.find('\r');
    return cr == std::string::npos ? 0 : cr + 1;
  }
  const std::size_t end = heard.find_first_of("\x03\x1f\x17");
  if (end == std::string::npos || heard.size() < end + 5) return 0;
  return end + 5;
}

}  // namespace

TapTerminal::TapTerminal(TerminalScript script) : script_(std::move(script)) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  port_ = ptsname(master_);
  slave_ = ::open(port_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  server_ = std::thread([this] { serve(); });
}

TapTerminal::~TapTerminal() {
  stopping_ = true;
  server_.join();
  ::close(slave_);
  ::close(master_);
}

void TapTerminal::serve() {
  std::string heard;
  while (!stopping_) {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, 10) <= 0) continue;
    char bytes[512];
    const ssize_t got = ::read(master_, bytes, sizeof bytes);
    if (got <= 0) continue;
    heard.append(bytes, static_cast<std::size_t>(got));
    answer(heard);
  }
}

void TapTerminal::answer(std::string& heard) {
  while (!heard.empty()) {
    const std::size_t end = requestEnd(heard);
    if (end == 0) return;
    const std::string request = heard.substr(0, end);
    heard.erase(0, end);
    std::lock_guard lock(mutex_);
    if (request == "\r") {
      if (script_.prompts) say("ID=");
    } else if (request.front() == kEsc && request.starts_with("\x1bPG1")) {
      passwords_.push_back(request.substr(4, request.size() - 5));
      say(script_.logOnAnswer);
    } else if (request.front() == kStx) {
      const std::size_t turn = blocks_.size();
      blocks_.push_back(request);
      say(turn < script_.blockAnswers.size() ? script_.blockAnswers[turn] : kAck);
    } else if (request.front() == kEot) {
      loggedOff_ = true;
      say(script_.logOffAnswer);
    }
  }
}

void TapTerminal::say(const std::string& bytes) {
  if (!bytes.empty() && ::write(master_, bytes.data(), bytes.size()) < 0)
    throw std::runtime_error("the terminal cannot answer");
}

std::vector<std::string> TapTerminal::blocks() const {
  std::lock_guard lock(mutex_);
  return blocks_;
}

std::vector<std::string> TapTerminal::passwords() const {
  std::lock_guard lock(mutex_);
  return passwords_;
}

bool TapTerminal::loggedOff() const {
  std::lock_guard lock(mutex_);
  return loggedOff_;
}

}  // namespace pager::test
