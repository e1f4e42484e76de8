// Whether the user may open each programmer's device node for reading and writing, and, when not,
// which of the rule, udev's tag, the seat or the group is missing.

#include <cstdio>

#include "link/doctor/AccountNames.h"
#include "link/doctor/DoctorChecks.h"
#include "link/doctor/NodeAccess.h"
#include "link/doctor/UdevRecord.h"

namespace pager {

namespace {

using Verdict = Finding::Verdict;
using Tag = AclEntry::Tag;

constexpr std::uint32_t kGroupReadWrite = 060;

// Pads to four digits, so 0660 prints as "0660" and 0 as "0000"; snprintf keeps within the buffer,
// which has room for seven digits and the terminator.
std::string octal(std::uint32_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

// Tests the three low bits from read to execute: 6 gives "rw-", 4 gives "r--".
std::string permissionText(std::uint16_t permissions) {
  return std::string(permissions & 4 ? "r" : "-") + (permissions & 2 ? "w" : "-") +
         (permissions & 1 ? "x" : "-");
}

// Entries for a particular user or group carry an id, which is turned into a name; the owner, the
// owning group, the mask and others leave that place empty, hence their double colon.
std::string aclEntryText(const SystemView& system, const AclEntry& entry) {
  switch (entry.tag) {
    case Tag::user:
      return "user:" + userName(system, entry.id) + ":" + permissionText(entry.permissions);
    case Tag::group:
      return "group:" + groupName(system, entry.id) + ":" + permissionText(entry.permissions);
    case Tag::mask:
      return "mask::" + permissionText(entry.permissions);
    case Tag::owner:
      return "user::" + permissionText(entry.permissions);
    case Tag::owningGroup:
      return "group::" + permissionText(entry.permissions);
    default:
      return "other::" + permissionText(entry.permissions);
  }
}

std::string statusText(const SystemView& system, const NodeStatus& node) {
  std::string text = "owner " + userName(system, node.owner) + ", group " + groupName(system, node.group) +
                     ", mode " + octal(node.mode);
  if (node.acl.empty()) return text + ", no access list";
  std::string entries;
  for (const AclEntry& entry : node.acl)
    entries += (entries.empty() ? "" : " ") + aclEntryText(system, entry);
  return text + ", access list " + entries;
}

// The result goes into shell commands as well as into text; without a name in the subject,
// userName looks up the uid and gives the number if that fails too.
std::string accountName(const DoctorSubject& subject) {
  return subject.user.name.empty() ? userName(subject.system, subject.user.uid) : subject.user.name;
}

std::string userText(const DoctorSubject& subject) {
  return accountName(subject) + " (uid " + std::to_string(subject.user.uid) + ")";
}

// The order counts: the rule must be in place before udev is triggered to apply it to a programmer
// already plugged in, and the new group holds only from the next login.
std::vector<std::string> groupRuleFixes(const DoctorSubject& subject, UsbId id) {
  return {"echo '" + groupRuleLine(id) + "' | sudo tee /etc/udev/rules.d/61-pagerprog-group.rules",
          "sudo usermod -aG plugdev " + accountName(subject) + "    # then log in again",
          udevTriggerCommand(id)};
}

// The node's group could let the user in: the user is not in it, or joined it after logging in.
std::vector<std::string> groupFixes(const DoctorSubject& subject, const NodeStatus& node) {
  const std::string group = groupName(subject.system, node.group);
  // A process gets its groups at login, so someone already listed in /etc/group needs a new login,
  // not another usermod.
  if (listedInGroup(subject.system, node.group, accountName(subject)))
    return {"log out and in again (or run: newgrp " + group + "): you joined group " + group +
            " after logging in"};
  return {"sudo usermod -aG " + group + " " + accountName(subject) + "    # then log in again"};
}

// Takes the first explanation that fits: the node's group would do, no rule covers the id, or the
// uaccess tag is set and still does not let the user in. For what is left, udev is made to handle
// the device again.
std::vector<std::string> deniedFixes(const DoctorSubject& subject, const DoctorFacts& facts,
                                     const BusDevice& device, const NodeStatus& node) {
  // Both group bits are needed: 0664 & 060 is 060 and passes, while 0644 gives 040 and goes on to
  // the rule. Group 0 is root's, which the user is not told to join.
  if ((node.mode & kGroupReadWrite) == kGroupReadWrite && node.group != 0) return groupFixes(subject, node);
  const auto rule = ruleFor(facts.rules, device.id);
  if (!rule)
    return {"put the udev rule for " + usbIdText(device.id) + " in place, as its finding below says"};
  const auto record = readUdevRecord(subject.system, device.deviceNumber);
  // The tag in udev's record shows that it has already reached this device, so another trigger
  // would not help a user who is not at the seat.
  if (rule->uaccess && record && record->tags.contains("uaccess")) {
    auto fixes = groupRuleFixes(subject, device.id);
    fixes.insert(fixes.begin(),
                 "give the programmer to a group (the uaccess tag lets in only the user logged in at the "
                 "seat, not a login over ssh or a service):");
    return fixes;
  }
  return {udevTriggerCommand(device.id), "or unplug the programmer and plug it in again"};
}

Finding nodeFinding(const DoctorSubject& subject, const DoctorFacts& facts, const BusDevice& device) {
  const std::string where = device.node + " (port " + device.port + ")";
  const auto node = subject.system.nodeStatus(device.node);
  // Without a node there is no status to judge, so the finding ends here, before nodeAccess.
  if (!node) {
    return {Verdict::problem,
            "the device node " + where + " does not exist",
            {"udev makes the nodes under /dev/bus/usb; a container shows them only when it is given them"},
            {udevTriggerCommand(device.id)}};
  }
  const NodeAccess access = nodeAccess(*node, subject.user);
  Finding finding{access.readWrite ? Verdict::ok : Verdict::problem,
                  access.readWrite ? "you may open " + where + " for reading and writing"
                                   : "you may not open " + where + " for reading and writing",
                  {statusText(subject.system, *node), "checked for " + userText(subject)},
                  {}};
  // Root gets ok whatever the mode is, so the verdict says nothing about other users.
  if (access.through == NodeAccess::Through::superuser) {
    finding.details.push_back(
        "you are root, whom no permission stops: run pagerctl doctor as the technician "
        "to check theirs");
  }
  if (!access.readWrite) finding.fixes = deniedFixes(subject, facts, device, *node);
  return finding;
}

}  // namespace

std::vector<Finding> checkNodes(const DoctorSubject& subject, const DoctorFacts& facts) {
  std::vector<Finding> findings;
  for (const BusDevice& device : facts.programmers) findings.push_back(nodeFinding(subject, facts, device));
  return findings;
}

}  // namespace pager
