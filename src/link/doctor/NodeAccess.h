#pragma once
// Whether a user may open a device node for reading and writing, decided as the kernel decides it
// from the owner, the group, the mode and the access list, and which of them decided.

#include <string>

#include "link/doctor/SystemUser.h"
#include "link/doctor/SystemView.h"

namespace pager {

struct NodeAccess {
  enum class Through { superuser, owner, userEntry, group, other };
  bool readWrite = false;
  Through through = Through::other;
};

NodeAccess nodeAccess(const NodeStatus& node, const SystemUser& user);

}  // namespace pager
