/*
 * Looks up one line of an account database by its numeric id and takes a name or a member list
 * from it; the file is read through SystemView afresh at each lookup, and nothing is cached.
 */
#include "link/doctor/AccountNames.h"

#include <optional>
#include <sstream>
#include <vector>

namespace pager {

namespace {

constexpr std::size_t kNameField = 0;
constexpr std::size_t kIdField = 2;
constexpr std::size_t kMembersField = 3;

// Empty fields in the middle are kept, so positions hold, but an empty last one is dropped:
// "plugdev:x:46:" gives three fields, not four.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::istringstream stream(text);
  for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
  return fields;
}

// The fields of the database line whose id is `id`.
std::optional<std::vector<std::string>> entryWithId(const SystemView& system, const char* path,
                                                    std::uint32_t id) {
  // A file that cannot be read counts as an empty one, so the id is then simply not found.
  for (const std::string& line : split(system.readFile(path).value_or(""), '\n')) {
    std::vector<std::string> fields = split(line, ':');
    if (fields.size() > kIdField && fields[kIdField] == std::to_string(id)) return fields;
  }
  return std::nullopt;
}

std::string nameWithId(const SystemView& system, const char* path, std::uint32_t id) {
  const auto fields = entryWithId(system, path, id);
  return fields ? (*fields)[kNameField] : std::to_string(id);
}

}  // namespace

std::string userName(const SystemView& system, std::uint32_t uid) {
  return nameWithId(system, "/etc/passwd", uid);
}

std::string groupName(const SystemView& system, std::uint32_t gid) {
  return nameWithId(system, "/etc/group", gid);
}

bool listedInGroup(const SystemView& system, std::uint32_t gid, const std::string& user) {
  const auto fields = entryWithId(system, "/etc/group", gid);
  // A group without members has no fourth field after split().
  if (!fields || fields->size() <= kMembersField) return false;
  for (const std::string& member : split((*fields)[kMembersField], ',')) {
    if (member == user) return true;
  }
  return false;
}

}  // namespace pager
