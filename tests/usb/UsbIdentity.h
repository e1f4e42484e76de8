#pragma once
// What an emulated USB device tells about itself: its ids, its strings (an empty serial means the
// device has none) and the kernel driver bound to its interface when it is plugged in.

#include <cstdint>
#include <string>

#include "link/ProgrammerLink.h"
#include "link/usb/UsbIdList.h"

namespace pager::test {

struct UsbIdentity {
  std::string serial{kProgrammerSerial};
  UsbId id = kProgrammerUsbId;
  bool serialFails = false;  // the device stalls the request for its serial-number string
  std::string product = "Pager Programmer";
  std::string manufacturer = "Pager Tools";
  std::string kernelDriver;
};

// String descriptor indexes the emulated devices use.
inline constexpr std::uint8_t kManufacturerIndex = 1;
inline constexpr std::uint8_t kProductIndex = 2;
inline constexpr std::uint8_t kSerialIndex = 3;

}  // namespace pager::test
