#pragma once
// What the connection doctor reads of the system, by absolute path as seen from inside it: files,
// folders, links, the owner, mode and access list of a device node, and the environment. The
// doctor reads nothing else, so that a folder of fixtures can stand for a whole system.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pager {

// One entry of a POSIX access list, as the kernel keeps it.
struct AclEntry {
  enum class Tag : std::uint16_t {
    owner = 0x01,
    user = 0x02,
    owningGroup = 0x04,
    group = 0x08,
    mask = 0x10,
    other = 0x20
  };
  Tag tag = Tag::other;
  std::uint16_t permissions = 0;  // 4 read, 2 write, 1 execute
  std::uint32_t id = 0;           // the uid or gid of a user or group entry
  bool operator==(const AclEntry&) const = default;
};

struct NodeStatus {
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;     // the permission bits
  std::vector<AclEntry> acl;  // empty: the mode alone decides
};

class SystemView {
 public:
  virtual ~SystemView() = default;
  // The whole file; none when it cannot be read.
  virtual std::optional<std::string> readFile(std::string_view path) const = 0;
  // The names in a folder, sorted; empty when it cannot be read.
  virtual std::vector<std::string> listFolder(std::string_view path) const = 0;
  // Where a symbolic link points, as written in it.
  virtual std::optional<std::string> readLink(std::string_view path) const = 0;
  virtual std::optional<NodeStatus> nodeStatus(std::string_view path) const = 0;
  virtual std::optional<std::string> environment(std::string_view name) const = 0;
};

}  // namespace pager
