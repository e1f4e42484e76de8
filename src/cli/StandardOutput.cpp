#include "cli/StandardOutput.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iostream>
#include <streambuf>
#include <system_error>

#include "cli/Verb.h"

namespace pager::cli {

namespace {

// std::cout's buffer: writes to standard output itself, so that the errno of a failed write is
// still known when the output is checked.
class CheckedOutputBuffer final : public std::streambuf {
 public:
  CheckedOutputBuffer() { restart(); }

  int error() const { return error_; }  // the errno of the first failed write, or 0

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  // Writes what the buffer holds; after a failure nothing more is written.
  bool drain() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
      const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
      if (written >= 0) {
        next += written;
      } else if (errno != EINTR) {
        error_ = errno;
      }
    }
    restart();
    return error_ == 0;
  }
  void restart() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

  std::array<char, 4096> buffer_{};
  int error_ = 0;
};

CheckedOutputBuffer* checkedBuffer = nullptr;
bool outputFailureReported = false;

}  // namespace

void useCheckedStandardOutput() {
  if (checkedBuffer != nullptr) return;
  // Never destroyed: std::cout is flushed once more after the statics of this file have gone.
  checkedBuffer = new CheckedOutputBuffer;
  std::cout.rdbuf(checkedBuffer);
}

bool standardOutputWorks() {
  std::cout.flush();
  return !std::cout.fail() && (checkedBuffer == nullptr || checkedBuffer->error() == 0);
}

void reportOutputFailure() {
  if (outputFailureReported) return;
  outputFailureReported = true;
  // Without the checked buffer the reason is not known; EIO stands for it.
  const int error = checkedBuffer != nullptr && checkedBuffer->error() != 0 ? checkedBuffer->error() : EIO;
  reportFailure("standard output: " + std::generic_category().message(error));
}

int statusWithOutput(int status) {
  if (standardOutputWorks()) return status;
  reportOutputFailure();
  return std::max(status, static_cast<int>(exitBadInput));
}

}  // namespace pager::cli
