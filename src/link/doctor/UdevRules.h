#pragma once
// The project's udev rules as udev would read them, and what they give a device of an id.

#include <optional>
#include <string>
#include <vector>

#include "link/doctor/SystemView.h"
#include "link/usb/UsbIdList.h"

namespace pager {

inline constexpr const char* kProjectRuleFile = "60-pagerprog.rules";
inline constexpr const char* kPackageRuleFolder = "/usr/lib/udev/rules.d";

struct RuleFile {
  std::string path;
  std::string text;
};

struct ProjectRules {
  std::vector<RuleFile> files;      // "*pagerprog*.rules" that udev reads, one per name
  std::vector<std::string> unread;  // such files in folders udev does not read (a local install)
};

// What the first rule line that matches an id gives its device.
struct RuleForId {
  std::string path;
  bool uaccess = false;  // TAG+="uaccess": an access list for the user at the seat
  std::string group;     // GROUP="..."
  std::string mode;      // MODE="..."
};

ProjectRules readProjectRules(const SystemView& system);
std::optional<RuleForId> ruleFor(const ProjectRules& rules, UsbId id);

// The rule line that gives the user at the seat a device of this id.
std::string seatRuleLine(UsbId id);
// The rule line that gives the members of group plugdev a device of this id.
std::string groupRuleLine(UsbId id);
// udevadm's command that applies the rules again to the devices of this id already plugged in.
std::string udevTriggerCommand(UsbId id);

}  // namespace pager
