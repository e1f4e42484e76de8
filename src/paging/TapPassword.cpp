/*
 * Fetches the password from a file or the environment and passes it on only when
 * tapPasswordProblem has nothing against it. Failure messages name the source and the reason, not
 * the password.
 */
#include "paging/TapPassword.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "paging/TapSession.h"

namespace pager {
namespace {

TapPasswordResult checked(std::string password, const std::string& source) {
  if (const std::string problem = tapPasswordProblem(password); !problem.empty())
    return {false, {}, source + ": " + problem};
  return {true, std::move(password), {}};
}

}  // namespace

TapPasswordResult tapPassword(const std::string& file) {
  if (file.empty()) {
    const char* value = std::getenv(kTapPasswordVariable);
    // An unset variable counts as an empty password, which the check accepts.
    return checked(value == nullptr ? std::string{} : std::string(value), kTapPasswordVariable);
  }
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0)
    return {false, {}, "TAP password file " + file + ": " + std::strerror(errno)};
  // One permission bit for group or others is enough to refuse: 0640 fails, 0600 passes.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return {false, {}, "TAP password file " + file + ": other users can read it (chmod 600 " + file + ")"};
  std::ifstream in(file);
  std::string password;
  // An empty file ends in eof and gives an empty password, not an error.
  if (!in || (!std::getline(in, password) && !in.eof()))
    return {false, {}, "TAP password file " + file + ": cannot be read"};
  if (password.ends_with('\r')) password.pop_back();
  return checked(std::move(password), "TAP password file " + file);
}

}  // namespace pager
