#pragma once
// The USB library the programmer link works through: the seven calls of the programmer's chip
// vendor, each returning a status, 0 for success, and what each status means to the user.
// Backends: libusb (usb/) and a simulated programmer (sim/).

#include <cstdint>
#include <string>

namespace pager {

using DeviceStatus = std::uint32_t;
inline constexpr DeviceStatus kDeviceSuccess = 0;

// An opened device as the library hands it out; kNoDevice when none.
using DeviceHandle = std::intptr_t;
inline constexpr DeviceHandle kNoDevice = 0;

// deviceString options.
inline constexpr std::uint32_t kSerialNumberString = 0;

class DeviceLibrary {
 public:
  virtual ~DeviceLibrary() = default;

  // Number of attached devices of the library's kind.
  virtual DeviceStatus deviceCount(std::uint32_t& count) = 0;
  // String `option` of device `index` (0 = serial number).
  virtual DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) = 0;
  // Where device `index` is plugged in, as bus and port numbers: "1-4.2" is port 2 of the hub in
  // port 4 of bus 1. It stays the same while the device stays in that port.
  virtual DeviceStatus devicePort(std::uint32_t index, std::string& port) = 0;
  virtual DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;
  virtual DeviceStatus open(std::uint32_t index, DeviceHandle& handle) = 0;
  virtual DeviceStatus close(DeviceHandle handle) = 0;
  // Reads up to `size` bytes, waiting up to the read time-out; `transferred` tells how many came.
  virtual DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                            std::uint32_t& transferred) = 0;
  virtual DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                             std::uint32_t& transferred) = 0;

  // One line, without a final full stop, telling what a status of this library means.
  virtual std::string describeStatus(DeviceStatus status) const = 0;
};

}  // namespace pager
