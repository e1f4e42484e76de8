#pragma once
// The USB devices as sysfs lists them, whether or not their nodes may be opened: their ports,
// ids and serial strings, their device nodes and their interfaces.

#include <string>
#include <vector>

#include "link/doctor/SystemView.h"
#include "link/usb/UsbIdList.h"

namespace pager {

inline constexpr const char* kUsbDevicesFolder = "/sys/bus/usb/devices";

struct BusInterface {
  std::string name;               // "1-4.2:1.0"
  std::string driver;             // the kernel driver bound to it; empty when none is
  std::vector<std::string> ttys;  // the serial ports that driver made of it: "/dev/ttyUSB0", ...
};

struct BusDevice {
  std::string port;  // "1-4.2", as sysfs names the device and the device library its port
  UsbId id;
  std::string serial;        // empty when the device has none
  std::string node;          // "/dev/bus/usb/001/007"
  std::string deviceNumber;  // "189:6", the major and minor number of the node
  std::vector<BusInterface> interfaces;

  // Every node through which a program may hold the device: its own and its serial ports'.
  std::vector<std::string> nodes() const;

  std::string folder() const { return std::string(kUsbDevicesFolder) + "/" + port; }
};

struct UsbBus {
  std::size_t deviceCount = 0;     // every USB device sysfs shows, root hubs among them
  std::vector<BusDevice> devices;  // those of the ids asked for, in sysfs order
};

UsbBus readUsbBus(const SystemView& system, const UsbIdList& ids);

// "10c4:ea61".
std::string usbIdText(UsbId id);

}  // namespace pager
