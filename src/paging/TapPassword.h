#pragma once
// Where the TAP password comes from: never the command line, where every user of the machine can
// read it, but a file only its owner can read, or the environment variable below.

#include <string>

namespace pager {

inline constexpr const char* kTapPasswordVariable = "PAGERPROG_TAP_PASSWORD";

struct TapPasswordResult {
  bool ok = false;
  std::string password;
  std::string message;  // on failure: names the file or the variable and the reason
};

// The first line of `file`; without a file, the variable's value; without either, no password.
TapPasswordResult tapPassword(const std::string& file);

}  // namespace pager
