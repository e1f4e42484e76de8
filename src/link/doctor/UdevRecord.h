#pragma once
// What udev recorded of a device when it last applied the rules (/run/udev/data/c<major>:<minor>):
// the tags and the properties the rules gave it.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "link/doctor/SystemView.h"

namespace pager {

struct UdevRecord {
  std::set<std::string> tags;
  std::map<std::string, std::string> properties;
};

// `deviceNumber` is "major:minor"; none when udev has no record of the device.
std::optional<UdevRecord> readUdevRecord(const SystemView& system, const std::string& deviceNumber);
std::string udevRecordPath(const std::string& deviceNumber);

}  // namespace pager
