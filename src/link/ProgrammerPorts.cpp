/*
 * Lists the attached devices and sorts the ports of the matching ones. listAttachedDevices records
 * a status beside each string instead of dropping a device, and programmerPorts keeps only entries
 * where both lookups succeeded. portBefore orders them by the numbers that portNumbers splits out.
 */
#include "link/ProgrammerPorts.h"

#include <algorithm>
#include <charconv>

namespace pager {

namespace {

// "1-4.2" as 1, 4, 2; a part that is no number counts as the largest, after every real port.
std::vector<std::uint32_t> portNumbers(std::string_view port) {
  std::vector<std::uint32_t> numbers;
  while (!port.empty()) {
    const std::size_t end = std::min(port.find_first_of("-."), port.size());
    std::uint32_t number = UINT32_MAX;
    // Parsing stops at the first non-digit, so "4x" yields 4 with `last` short of the end; the
    // check below turns that into UINT32_MAX.
    const auto [last, error] = std::from_chars(port.data(), port.data() + end, number);
    if (error != std::errc{} || last != port.data() + end) number = UINT32_MAX;
    numbers.push_back(number);
    port.remove_prefix(std::min(end + 1, port.size()));
  }
  return numbers;
}

}  // namespace

AttachedDevices listAttachedDevices(DeviceLibrary& library) {
  AttachedDevices list;
  std::uint32_t count = 0;
  list.status = library.deviceCount(count);
  if (list.status != kDeviceSuccess) return list;
  for (std::uint32_t number = 0; number < count; ++number) {
    AttachedDevice& device = list.devices.emplace_back();
    device.deviceNumber = number;
    device.serialStatus = library.deviceString(number, device.serial, kSerialNumberString);
    device.portStatus = library.devicePort(number, device.port);
  }
  return list;
}

std::vector<std::string> programmerPorts(const std::vector<AttachedDevice>& devices,
                                         std::string_view wanted) {
  std::vector<std::string> ports;
  for (const AttachedDevice& device : devices) {
    if (device.serialStatus == kDeviceSuccess && device.serial == wanted &&
        device.portStatus == kDeviceSuccess)
      ports.push_back(device.port);
  }
  std::sort(ports.begin(), ports.end(),
            [](const std::string& a, const std::string& b) { return portBefore(a, b); });
  return ports;
}

bool portBefore(std::string_view a, std::string_view b) {
  const auto first = portNumbers(a);
  const auto second = portNumbers(b);
  // Vectors compare element by element: {1, 2} precedes {1, 10}, though as text "1-10" comes
  // first. Ports with equal numbers, such as "1-2" and "1-02", fall back to text order, so
  // different strings never tie.
  if (first != second) return first < second;
  return a < b;
}

}  // namespace pager
