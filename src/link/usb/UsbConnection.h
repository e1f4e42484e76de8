#pragma once
// One opened programmer: its claimed bulk interface, switched on with the vendor requests the
// bridge expects, and the bytes it sent that nobody has asked for yet. Destroying it switches the
// bridge off again and gives the interface back (to the kernel driver too, if one had it).

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/usb/BulkInterface.h"

struct libusb_device;
struct libusb_device_handle;

namespace pager {

class UsbConnection {
 public:
  // On success `connection` holds the opened device; on failure it is left empty.
  static DeviceStatus open(libusb_device* device, std::unique_ptr<UsbConnection>& connection);
  ~UsbConnection();
  UsbConnection(const UsbConnection&) = delete;
  UsbConnection& operator=(const UsbConnection&) = delete;

  // The device sends a byte stream: a read hands out `size` bytes of it, keeping whatever else one
  // bulk transfer brought for the next read. When the time runs out first, the bytes that did come
  // are handed out, fewer than asked for; kDeviceTimeout when none came. A time-out of 0 waits
  // without limit.
  DeviceStatus read(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& transferred,
                    std::uint32_t timeoutMs);
  DeviceStatus write(const std::uint8_t* buffer, std::uint32_t size, std::uint32_t& transferred,
                     std::uint32_t timeoutMs);

 private:
  explicit UsbConnection(libusb_device_handle* handle) : handle_(handle) {}
  DeviceStatus claim(libusb_device* device);
  DeviceStatus sendVendorRequest(std::uint8_t request, std::uint16_t value);
  DeviceStatus enable();
  DeviceStatus discardStaleInput();
  DeviceStatus receiveMore(std::uint32_t wanted, std::uint32_t timeoutMs);
  std::uint32_t handOut(std::uint8_t* buffer, std::uint32_t size);

  std::mutex mutex_;  // one transfer at a time on the handle
  libusb_device_handle* handle_;
  BulkInterface interface_;
  bool driverDetached_ = false;
  bool claimed_ = false;
  bool enabled_ = false;
  std::vector<std::uint8_t> received_;
};

}  // namespace pager
