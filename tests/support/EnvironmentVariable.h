#pragma once
// An environment variable set for as long as a test needs it, and as it was again afterwards.
// Not for a test whose threads are running meanwhile: the environment is not theirs to share then.

#include <stdlib.h>

#include <optional>
#include <string>

namespace pager::testing {

class EnvironmentVariable {
 public:
  // Sets `name` to `value`; without one, unsets it.
  EnvironmentVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) saved_ = old;
    set(value);
  }
  ~EnvironmentVariable() { set(saved_); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  void set(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace pager::testing
