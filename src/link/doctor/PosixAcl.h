#pragma once
// The access list of a file as the kernel stores it in the extended attribute
// system.posix_acl_access: a version word, then one tag, permissions and id per entry.

#include <optional>
#include <string_view>
#include <vector>

#include "link/doctor/SystemView.h"

namespace pager {

inline constexpr const char* kAclAttribute = "system.posix_acl_access";

// None when the bytes are no access list of the version the kernel writes.
std::optional<std::vector<AclEntry>> parsePosixAcl(std::string_view bytes);

}  // namespace pager
