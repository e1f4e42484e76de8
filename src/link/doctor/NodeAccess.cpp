/*
 * Decides read-write access to a node by finding the class of permissions that applies to the
 * user. Root passes at once; otherwise the mode decides alone or, if there is an access list,
 * together with its entries. The deciding class is returned on denial too, so a caller can explain
 * the answer.
 */
#include "link/doctor/NodeAccess.h"

#include <algorithm>

namespace pager {

namespace {

constexpr std::uint32_t kReadWrite = 06;
constexpr int kOwnerShift = 6;
constexpr int kGroupShift = 3;

using Tag = AclEntry::Tag;
using Through = NodeAccess::Through;

// Read alone is not enough: 0640 shifted for the group ends in 4, and 4 & 06 is 4, not 6.
bool grants(std::uint32_t permissions) { return (permissions & kReadWrite) == kReadWrite; }

bool inGroup(const SystemUser& user, std::uint32_t gid) {
  return std::find(user.groups.begin(), user.groups.end(), gid) != user.groups.end();
}

// The first matching class is final: an owner without permission is denied even if others have it.
NodeAccess byMode(const NodeStatus& node, const SystemUser& user) {
  if (user.uid == node.owner) return {grants(node.mode >> kOwnerShift), Through::owner};
  if (inGroup(user, node.group)) return {grants(node.mode >> kGroupShift), Through::group};
  return {grants(node.mode), Through::other};
}

std::uint32_t permissionsOf(const std::vector<AclEntry>& acl, Tag tag, std::uint32_t fallback) {
  const auto entry = std::find_if(acl.begin(), acl.end(), [tag](const AclEntry& e) { return e.tag == tag; });
  return entry == acl.end() ? fallback : entry->permissions;
}

// The access list's order: the owner, a user entry, any group entry that grants (masked), any
// group at all (then denied), others.
NodeAccess byAcl(const NodeStatus& node, const SystemUser& user) {
  if (user.uid == node.owner) return {grants(node.mode >> kOwnerShift), Through::owner};
  // Without a mask entry the fallback leaves the read and write bits as they are.
  const std::uint32_t mask = permissionsOf(node.acl, Tag::mask, kReadWrite);
  for (const AclEntry& entry : node.acl) {
    if (entry.tag == Tag::user && entry.id == user.uid)
      return {grants(entry.permissions & mask), Through::userEntry};
  }
  bool member = false;
  for (const AclEntry& entry : node.acl) {
    // With an access list the mode's group bits show the mask, so the owning group's permissions
    // come from its entry instead.
    const bool matches = (entry.tag == Tag::owningGroup && inGroup(user, node.group)) ||
                         (entry.tag == Tag::group && inGroup(user, entry.id));
    if (matches && grants(entry.permissions & mask)) return {true, Through::group};
    member = member || matches;
  }
  if (member) return {false, Through::group};
  return {grants(permissionsOf(node.acl, Tag::other, node.mode)), Through::other};
}

}  // namespace

NodeAccess nodeAccess(const NodeStatus& node, const SystemUser& user) {
  if (user.uid == 0) return {true, Through::superuser};
  return node.acl.empty() ? byMode(node, user) : byAcl(node, user);
}

}  // namespace pager
