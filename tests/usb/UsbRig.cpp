// The link's transfer tests, run through libusb on programmers emulated with umockdev: the same
// tests as over the simulated library, now crossing usbdevfs, URBs and the bulk byte stream.

#include <optional>

#include "TransferRig.h"
#include "UsbTestbed.h"
#include "link/usb/UsbDeviceLibrary.h"

namespace pager::test {

namespace {

UsbIdentity identityOf(const SimulatedDevice& device) {
  UsbIdentity identity;
  identity.serial = device.serial;
  identity.serialFails = device.stringFails;
  return identity;
}

// The rig is also the library the link sees: it passes every call on to libusb, counting the
// device counts for plugInAfterPolls.
class UsbRig final : public TransferRig, private DeviceLibrary {
 public:
  explicit UsbRig(const std::vector<SimulatedDevice>& devices) {
    for (const SimulatedDevice& device : devices) {
      EmulatedProgrammer& plugged = testbed_.plug(identityOf(device), device.hasPager ? &flash_ : nullptr);
      if (device.hasPager) programmer_ = &plugged;
    }
    usb_ = std::make_unique<UsbDeviceLibrary>(UsbIdList{{kProgrammerUsbId}, std::nullopt});
  }

  DeviceLibrary& library() override { return *this; }
  PagerFlash& flash() override { return flash_; }
  void injectFault(LinkFault fault, std::uint32_t packet) override {
    programmer_->injectFault(fault, packet);
  }
  void plugInAfterPolls(std::uint32_t polls) override {
    if (programmer_->pluggedIn()) testbed_.unplug(*programmer_);
    pollsUntilPlugIn_ = polls;
  }

 private:
  DeviceStatus deviceCount(std::uint32_t& count) override {
    if (pollsUntilPlugIn_ && (*pollsUntilPlugIn_)-- == 0) {
      pollsUntilPlugIn_.reset();
      testbed_.plugInAgain(*programmer_);
    }
    return usb_->deviceCount(count);
  }
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override {
    return usb_->deviceString(index, text, option);
  }
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    return usb_->setTimeouts(readMs, writeMs);
  }
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override { return usb_->open(index, handle); }
  DeviceStatus close(DeviceHandle handle) override { return usb_->close(handle); }
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    return usb_->read(handle, buffer, size, transferred);
  }
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    return usb_->write(handle, buffer, size, transferred);
  }
  std::string describeStatus(DeviceStatus status) const override { return usb_->describeStatus(status); }

  PagerFlash flash_;
  UsbTestbed testbed_;  // outlives the library: libusb exits first
  std::unique_ptr<UsbDeviceLibrary> usb_;
  EmulatedProgrammer* programmer_ = nullptr;
  std::optional<std::uint32_t> pollsUntilPlugIn_;
};

std::unique_ptr<TransferRig> makeUsbRig(std::vector<SimulatedDevice> devices) {
  return std::make_unique<UsbRig>(devices);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Usb, TransferTest, ::testing::Values(RigParam{"Usb", &makeUsbRig}), rigName);

}  // namespace pager::test
