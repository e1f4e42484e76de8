#pragma once
// The devices a library reports, with their serial strings and the ports they are plugged into,
// and the programmers among them. Every programmer answers to the same serial string, so when
// several are attached their ports tell them apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/DeviceLibrary.h"

namespace pager {

struct AttachedDevice {
  std::uint32_t deviceNumber = 0;
  DeviceStatus serialStatus = kDeviceSuccess;  // why there is no serial string, if there is none
  std::string serial;
  DeviceStatus portStatus = kDeviceSuccess;  // why there is no port, if there is none
  std::string port;
};

struct AttachedDevices {
  DeviceStatus status = kDeviceSuccess;  // of the device count; no devices when it failed
  std::vector<AttachedDevice> devices;
};

AttachedDevices listAttachedDevices(DeviceLibrary& library);

// The ports of the devices whose serial string is `wanted`, in port order.
std::vector<std::string> programmerPorts(const std::vector<AttachedDevice>& devices, std::string_view wanted);

// Port order: by bus, then port by port from the root hub down, as numbers ("1-2" before "1-10",
// "1-4" before "1-4.1").
bool portBefore(std::string_view a, std::string_view b);

}  // namespace pager
