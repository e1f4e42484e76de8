#pragma once
// The device library over libusb: the devices of its kind are those whose vendor:product id is in
// its id list, numbered in a stable order (bus, then port path) as of the last device count.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/usb/UsbIdList.h"

struct libusb_context;
struct libusb_device;

namespace pager {

class UsbConnection;

class UsbDeviceLibrary final : public DeviceLibrary {
 public:
  explicit UsbDeviceLibrary(UsbIdList ids);
  ~UsbDeviceLibrary() override;
  UsbDeviceLibrary(const UsbDeviceLibrary&) = delete;
  UsbDeviceLibrary& operator=(const UsbDeviceLibrary&) = delete;

  DeviceStatus deviceCount(std::uint32_t& count) override;
  // Options: 0 serial number, 1 product, 2 manufacturer. A device without the string gives "".
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override;
  DeviceStatus devicePort(std::uint32_t index, std::string& port) override;
  // 0 waits without limit.
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override;
  DeviceStatus close(DeviceHandle handle) override;
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override;
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override;
  std::string describeStatus(DeviceStatus status) const override;

 private:
  struct DeviceUnref {
    void operator()(libusb_device* device) const;
  };
  using DeviceRef = std::unique_ptr<libusb_device, DeviceUnref>;
  // An open device and the time-out for one transfer on it; no connection for an unknown handle.
  struct Transfer {
    std::shared_ptr<UsbConnection> connection;
    std::uint32_t timeoutMs = 0;
  };

  DeviceStatus usable() const;
  DeviceStatus listDevices();
  DeviceStatus deviceAt(std::uint32_t index, DeviceRef& device);
  Transfer transferOn(DeviceHandle handle, bool reading);

  UsbIdList ids_;
  libusb_context* context_ = nullptr;
  std::mutex mutex_;  // guards everything below; never held during a transfer
  std::vector<DeviceRef> devices_;
  bool listed_ = false;
  std::map<DeviceHandle, std::shared_ptr<UsbConnection>> connections_;
  DeviceHandle nextHandle_ = 1;
  std::uint32_t readTimeoutMs_ = 5000;
  std::uint32_t writeTimeoutMs_ = 5000;
};

// The library pagerctl and the window use for the real programmer: ids from PAGERPROG_USB_IDS.
std::unique_ptr<DeviceLibrary> makeUsbLibrary();

}  // namespace pager
