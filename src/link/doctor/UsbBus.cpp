/*
 * Reads USB devices out of sysfs through a SystemView, without opening any device node. readUsbBus
 * lists kUsbDevicesFolder once, counts the entries whose ids can be read, and fills a BusDevice
 * only for the ids asked for. The same listing then yields that device's interfaces, each with its
 * driver and serial ports. A value that cannot be read becomes empty text, so a missing serial or
 * driver leaves a field empty and does not end the walk.
 */
#include "link/doctor/UsbBus.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "image/HexText.h"

namespace pager {

namespace {

constexpr std::size_t kIdDigits = 4;

std::string attribute(const SystemView& system, const std::string& folder, const char* name) {
  // sysfs ends a value with a newline, which has to go before the text is parsed or compared. A
  // missing file and an empty one look the same to the callers.
  std::string text = system.readFile(folder + "/" + name).value_or("");
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::optional<UsbId> idOf(const SystemView& system, const std::string& folder) {
  const auto vendor = parseHexNumber(attribute(system, folder, "idVendor"), kIdDigits);
  const auto product = parseHexNumber(attribute(system, folder, "idProduct"), kIdDigits);
  if (!vendor || !product) return std::nullopt;
  return UsbId{static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product)};
}

std::string nodeOf(const SystemView& system, const std::string& folder) {
  char node[32];
  // The node's name pads both numbers to three digits: busnum 1 and devnum 7 give
  // "/dev/bus/usb/001/007".
  std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d",
                std::atoi(attribute(system, folder, "busnum").c_str()),
                std::atoi(attribute(system, folder, "devnum").c_str()));
  return node;
}

std::string driverOf(const SystemView& system, const std::string& folder) {
  const std::string link = system.readLink(folder + "/driver").value_or("");
  // Keeps what follows the last slash: "../drivers/cp210x" gives "cp210x". Without a link, rfind
  // returns npos, npos + 1 wraps to 0, and the result is empty.
  return link.substr(link.rfind('/') + 1);
}

// A serial driver shows its port as a folder "ttyUSB0" of the interface, or as one inside "tty".
std::vector<std::string> ttysOf(const SystemView& system, const std::string& folder) {
  std::vector<std::string> ttys;
  for (const std::string& entry : system.listFolder(folder)) {
    // Tested before the prefix, which "tty" has too: the folder itself would otherwise be listed
    // as the port "/dev/tty".
    if (entry == "tty") {
      for (const std::string& port : system.listFolder(folder + "/tty")) ttys.push_back("/dev/" + port);
    } else if (entry.starts_with("tty")) {
      ttys.push_back("/dev/" + entry);
    }
  }
  return ttys;
}

BusInterface interfaceIn(const SystemView& system, const std::string& name) {
  const std::string folder = std::string(kUsbDevicesFolder) + "/" + name;
  return {name, driverOf(system, folder), ttysOf(system, folder)};
}

BusDevice deviceIn(const SystemView& system, const std::string& port, UsbId id,
                   const std::vector<std::string>& entries) {
  // The port has to be set before folder() is called, since the path is built from it.
  BusDevice device{port, id, {}, {}, {}, {}};
  const std::string folder = device.folder();
  device.serial = attribute(system, folder, "serial");
  device.node = nodeOf(system, folder);
  device.deviceNumber = attribute(system, folder, "dev");
  for (const std::string& entry : entries) {
    // The colon keeps a hub from claiming the interfaces of devices behind it: "1-4.2:1.0" starts
    // with "1-4" but not with "1-4:".
    if (entry.starts_with(port + ":")) device.interfaces.push_back(interfaceIn(system, entry));
  }
  return device;
}

}  // namespace

UsbBus readUsbBus(const SystemView& system, const UsbIdList& ids) {
  UsbBus bus;
  const std::vector<std::string> entries = system.listFolder(kUsbDevicesFolder);
  for (const std::string& entry : entries) {
    if (entry.find(':') != std::string::npos) continue;  // an interface
    const auto id = idOf(system, std::string(kUsbDevicesFolder) + "/" + entry);
    if (!id) continue;
    // Counted before the ids are filtered, so a caller can tell an empty bus from one without a
    // programmer.
    ++bus.deviceCount;
    if (ids.contains(*id)) bus.devices.push_back(deviceIn(system, entry, *id, entries));
  }
  return bus;
}

std::vector<std::string> BusDevice::nodes() const {
  std::vector<std::string> all{node};
  for (const BusInterface& interface : interfaces)
    all.insert(all.end(), interface.ttys.begin(), interface.ttys.end());
  return all;
}

std::string usbIdText(UsbId id) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", id.vendor, id.product);
  return text;
}

}  // namespace pager
