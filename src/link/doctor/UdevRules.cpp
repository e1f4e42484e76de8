/*
 * Gathers the project's rule files, finds the line that names an id and writes new lines and
 * commands for the fixes. readProjectRules fixes the order of the files, and ruleFor relies on it,
 * because the first matching line wins. The matching is by text and not by udev's full syntax, so
 * the lines written here must keep the spelling that the search expects.
 */
#include "link/doctor/UdevRules.h"

#include <algorithm>
#include <sstream>

#include "link/doctor/UsbBus.h"

namespace pager {

namespace {

// In udev's order: a file in an earlier folder hides one of the same name in a later one.
constexpr const char* kRuleFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d",
                                        "/lib/udev/rules.d"};
// Files here are only listed, to explain a rule that has no effect; their text is not read.
constexpr const char* kUnreadFolders[] = {"/usr/local/lib/udev/rules.d", "/usr/local/etc/udev/rules.d"};

bool projectRuleName(const std::string& name) {
  return name.find("pagerprog") != std::string::npos && name.ends_with(".rules");
}

// Borrows the vendor half of usbIdText, so that ids in rules and in messages are written alike.
std::string hex4(std::uint16_t value) { return usbIdText({value, 0}).substr(0, 4); }

bool matchesId(const std::string& line, UsbId id) {
  const std::string vendor = hex4(id.vendor);
  const std::string product = hex4(id.product);
  const auto names = [&line](const std::string& key, const std::string& value) {
    for (const char* attribute : {"ATTR{", "ATTRS{"}) {
      // Needs the exact spelling with "==" and no spaces. ATTR and ATTRS are both accepted, and
      // vendor and product may use different ones.
      if (line.find(attribute + key + "}==\"" + value + "\"") != std::string::npos) return true;
    }
    return false;
  };
  return names("idVendor", vendor) && names("idProduct", product);
}

// The value of KEY="value" or KEY:="value" in a rule line.
std::string assigned(const std::string& line, const std::string& key) {
  // With key MODE, the line MODE="0660" gives 0660. A comparison such as MODE=="0660" matches
  // neither form, so a condition is not taken for an assignment.
  for (const char* op : {"=\"", ":=\""}) {
    const auto at = line.find(key + op);
    if (at == std::string::npos) continue;
    const auto start = at + key.size() + std::string(op).size();
    return line.substr(start, line.find('"', start) - start);
  }
  return {};
}

std::optional<RuleForId> ruleIn(const RuleFile& file, UsbId id) {
  std::istringstream lines(file.text);
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find_first_not_of(" \t");
    // Blank lines and comments do not count, so a rule that was commented out is not found. The
    // first line naming the id decides, and later ones are not looked at.
    if (first == std::string::npos || line[first] == '#' || !matchesId(line, id)) continue;
    return RuleForId{file.path, line.find("TAG+=\"uaccess\"") != std::string::npos, assigned(line, "GROUP"),
                     assigned(line, "MODE")};
  }
  return std::nullopt;
}

}  // namespace

ProjectRules readProjectRules(const SystemView& system) {
  ProjectRules rules;
  std::vector<std::string> seen;
  for (const char* folder : kRuleFolders) {
    for (const std::string& name : system.listFolder(folder)) {
      // A name already seen in an earlier folder is hidden. This also keeps a file from being
      // listed twice where /lib is a link to /usr/lib.
      if (!projectRuleName(name) || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      const std::string path = std::string(folder) + "/" + name;
      // A file that cannot be read stays in the list with empty text: it still counts as installed
      // and still hides its namesakes.
      rules.files.push_back({path, system.readFile(path).value_or("")});
    }
  }
  for (const char* folder : kUnreadFolders) {
    for (const std::string& name : system.listFolder(folder)) {
      if (projectRuleName(name)) rules.unread.push_back(std::string(folder) + "/" + name);
    }
  }
  // udev reads the files in the order of their names, wherever they lie.
  std::sort(rules.files.begin(), rules.files.end(), [](const RuleFile& a, const RuleFile& b) {
    // Compares from the last slash on: "/etc/udev/rules.d/70-b.rules" comes after
    // "/lib/udev/rules.d/61-a.rules". The names are unique by now, so there are no ties.
    return a.path.substr(a.path.rfind('/')) < b.path.substr(b.path.rfind('/'));
  });
  return rules;
}

std::optional<RuleForId> ruleFor(const ProjectRules& rules, UsbId id) {
  for (const RuleFile& file : rules.files) {
    if (auto rule = ruleIn(file, id)) return rule;
  }
  return std::nullopt;
}

// ruleIn must recognize this line once it is installed; changing its spacing or quotes means
// changing the search too. It holds no single quote, so it can be put between single quotes in a
// shell command.
std::string seatRuleLine(UsbId id) {
  return "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"" + hex4(id.vendor) +
         "\", ATTR{idProduct}==\"" + hex4(id.product) + "\", TAG+=\"uaccess\"";
}

std::string groupRuleLine(UsbId id) {
  return "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"" + hex4(id.vendor) +
         "\", ATTR{idProduct}==\"" + hex4(id.product) + "\", MODE=\"0660\", GROUP=\"plugdev\"";
}

std::string udevTriggerCommand(UsbId id) {
  // The reload comes first, since the trigger replays events against the rules udev has loaded.
  // The two matches limit the replay to devices of this id.
  return "sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=usb "
         "--attr-match=idVendor=" +
         hex4(id.vendor) + " --attr-match=idProduct=" + hex4(id.product);
}

}  // namespace pager
