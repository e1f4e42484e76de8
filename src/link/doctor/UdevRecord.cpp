/*
 * Reads udev's record of a character device line by line, each a letter, a colon and a value, and
 * keeps the tags and properties. Lines of another form or letter are skipped, not treated as
 * errors.
 */
#include "link/doctor/UdevRecord.h"

#include <sstream>

namespace pager {

std::string udevRecordPath(const std::string& deviceNumber) { return "/run/udev/data/c" + deviceNumber; }

std::optional<UdevRecord> readUdevRecord(const SystemView& system, const std::string& deviceNumber) {
  // An empty number would otherwise give the path "/run/udev/data/c".
  if (deviceNumber.empty()) return std::nullopt;
  const auto text = system.readFile(udevRecordPath(deviceNumber));
  if (!text) return std::nullopt;
  UdevRecord record;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 2 || line[1] != ':') continue;
    const std::string value = line.substr(2);
    // G: every tag the device was given, Q: those it still has.
    if (line[0] == 'G' || line[0] == 'Q') record.tags.insert(value);
    if (line[0] == 'E') {
      const auto equals = value.find('=');
      // Splits at the first "=", so a value may contain more of them: "E:A=b=c" gives property A
      // with value "b=c".
      if (equals != std::string::npos) record.properties[value.substr(0, equals)] = value.substr(equals + 1);
    }
  }
  return record;
}

}  // namespace pager
