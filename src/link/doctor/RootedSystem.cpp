/*
 * Answers the questions of SystemView from real files, by putting the root folder before each
 * absolute path and asking the operating system. Failures become an empty optional or an empty
 * list, so a check can go on with what it gets. Environment lookups bypass the root and go to the
 * function given at construction.
 */
#include "link/doctor/RootedSystem.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "link/doctor/PosixAcl.h"

namespace pager {

namespace {

constexpr std::size_t kLinkLimit = 4096;
constexpr std::size_t kAclLimit = 4096;
constexpr std::uint32_t kPermissionBits = 07777;

std::vector<AclEntry> aclOf(const std::string& path) {
  std::array<char, kAclLimit> bytes{};
  const ssize_t size = getxattr(path.c_str(), kAclAttribute, bytes.data(), bytes.size());
  // Covers a file without an access list, a file system that has none and a list larger than the
  // buffer; the empty result leaves the decision to the mode.
  if (size <= 0) return {};
  return parsePosixAcl(std::string_view(bytes.data(), static_cast<std::size_t>(size)))
      .value_or(std::vector<AclEntry>{});
}

}  // namespace

std::optional<std::string> processEnvironment(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise; hence the copy.
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

// Final slashes go because the paths appended start with one: "/fixtures/" and "/proc" give
// "/fixtures/proc", and "/" becomes empty.
RootedSystem::RootedSystem(std::filesystem::path root, EnvironmentLookup environment)
    : root_(root.string()), environment_(std::move(environment)) {
  while (!root_.empty() && root_.back() == '/') root_.pop_back();
}

std::string RootedSystem::below(std::string_view path) const { return root_ + std::string(path); }

std::optional<std::string> RootedSystem::readFile(std::string_view path) const {
  std::ifstream file(below(path), std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return text.str();
}

std::vector<std::string> RootedSystem::listFolder(std::string_view path) const {
  std::vector<std::string> names;
  std::error_code error;
  // The error code stands in for exceptions: a folder that does not open gives no names, and a
  // failure on the way ends the list early.
  for (std::filesystem::directory_iterator entry(below(path), error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(entry->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> RootedSystem::readLink(std::string_view path) const {
  std::array<char, kLinkLimit> target{};
  const ssize_t size = readlink(below(path).c_str(), target.data(), target.size());
  if (size < 0) return std::nullopt;
  // readlink writes no terminating null, so the length must come from its result.
  return std::string(target.data(), static_cast<std::size_t>(size));
}

std::optional<NodeStatus> RootedSystem::nodeStatus(std::string_view path) const {
  const std::string full = below(path);
  struct stat status {};
  if (stat(full.c_str(), &status) != 0) return std::nullopt;
  // The mask drops the file type: a character device of mode 020660 gives 0660.
  return NodeStatus{status.st_uid, status.st_gid, status.st_mode & kPermissionBits, aclOf(full)};
}

std::optional<std::string> RootedSystem::environment(std::string_view name) const {
  return environment_(name);
}

}  // namespace pager
