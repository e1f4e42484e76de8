// The link's transfer tests, run through libusb on programmers emulated with umockdev: the same
// tests as over the simulated library, now crossing usbdevfs, URBs and the bulk byte stream.

#include <atomic>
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

// A packet that a fault leaves unanswered (or answered in part) would keep libusb waiting out the
// link's whole time-out; it is lost, so a short wait tells the same.
constexpr std::uint32_t kUnansweredPacketTimeoutMs = 200;

// The rig is also the library the link sees: it passes every call on to libusb, counting the
// device counts for plugInAfterPolls and the packets, so that only the packet a fault leaves
// unanswered gets the short time-out: every other one keeps the link's, and an answer that is
// merely slow on a busy machine is never taken for a lost one.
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
    faults_.add({fault, packet, {}});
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
  DeviceStatus devicePort(std::uint32_t index, std::string& port) override {
    return usb_->devicePort(index, port);
  }
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
    return usb_->setTimeouts(readMs, writeMs);
  }
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override { return usb_->open(index, handle); }
  DeviceStatus close(DeviceHandle handle) override { return usb_->close(handle); }
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    timeOutNextPacket(false);
    return usb_->read(handle, buffer, size, transferred);
  }
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    timeOutNextPacket(true);
    return usb_->write(handle, buffer, size, transferred);
  }
  std::string describeStatus(DeviceStatus status) const override { return usb_->describeStatus(status); }

  // Packets are numbered as the emulated programmer numbers them, one per read or write.
  void timeOutNextPacket(bool isWrite) {
    const auto fault = faults_.take(packets_++, isWrite);
    if (fault == LinkFault::timeout || fault == LinkFault::shortReply) {
      usb_->setTimeouts(kUnansweredPacketTimeoutMs, kUnansweredPacketTimeoutMs);
    } else {
      usb_->setTimeouts(readTimeoutMs_, writeTimeoutMs_);
    }
  }

  PagerFlash flash_;
  UsbTestbed testbed_;  // outlives the library: libusb exits first
  std::unique_ptr<UsbDeviceLibrary> usb_;
  EmulatedProgrammer* programmer_ = nullptr;
  std::optional<std::uint32_t> pollsUntilPlugIn_;
  FaultSchedule faults_;  // the emulated programmer's, kept here to foresee which packet goes unanswered
  std::uint32_t packets_ = 0;
  std::atomic<std::uint32_t> readTimeoutMs_{kLinkTimeoutMs};  // as the link sets them
  std::atomic<std::uint32_t> writeTimeoutMs_{kLinkTimeoutMs};
};

std::unique_ptr<TransferRig> makeUsbRig(std::vector<SimulatedDevice> devices) {
  return std::make_unique<UsbRig>(devices);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Usb, TransferTest, ::testing::Values(RigParam{"Usb", &makeUsbRig}), rigName);
INSTANTIATE_TEST_SUITE_P(Usb, TransferFaultTest, ::testing::Values(RigParam{"Usb", &makeUsbRig}), rigName);

}  // namespace pager::test
