#pragma once
// The names of users and groups as /etc/passwd and /etc/group of the system give them.

#include <cstdint>
#include <string>

#include "link/doctor/SystemView.h"

namespace pager {

// The name, or the number when the database does not know it.
std::string userName(const SystemView& system, std::uint32_t uid);
std::string groupName(const SystemView& system, std::uint32_t gid);
// Whether /etc/group lists `user` as a member of group `gid`.
bool listedInGroup(const SystemView& system, std::uint32_t gid, const std::string& user);

}  // namespace pager
