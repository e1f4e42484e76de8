#include "link/usb/UsbConnection.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "link/usb/UsbStatus.h"

namespace pager {

namespace {

// The vendor requests the programmer's USB bridge expects: two before it passes data, one when
// the host lets go of it.
constexpr std::uint8_t kVendorOut = 0x40;  // vendor request to the device, host to device
constexpr std::uint8_t kPrepareRequest = 0x00;
constexpr std::uint16_t kPrepareValue = 0xFFFF;
constexpr std::uint8_t kStateRequest = 0x02;
constexpr std::uint16_t kStateEnabled = 0x0002;
constexpr std::uint16_t kStateDisabled = 0x0004;
// Control requests are not data transfers: a bridge that does not answer them within this time
// is not going to.
constexpr unsigned kControlTimeoutMs = 1000;
// Opening discards what the programmer still sends within this wait, and no more than this much:
// a device that never stops talking is left to the transfers to find out.
constexpr unsigned kStaleInputWaitMs = 20;
constexpr std::size_t kStaleInputLimit = 64 * 1024;

// Time left for a read that may take several bulk transfers; libusb's 0 means no limit.
class Deadline {
 public:
  explicit Deadline(std::uint32_t timeoutMs) {
    if (timeoutMs != 0) end_ = Clock::now() + std::chrono::milliseconds(timeoutMs);
  }
  bool passed() const { return end_ && Clock::now() >= *end_; }
  unsigned remainingMs() const {
    if (!end_) return 0;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end_ - Clock::now()).count();
    return static_cast<unsigned>(std::max<decltype(left)>(left, 1));
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> end_;
};

DeviceStatus bulkInterfaceOf(libusb_device* device, BulkInterface& found) {
  libusb_config_descriptor* config = nullptr;
  const int error = libusb_get_active_config_descriptor(device, &config);
  if (error != LIBUSB_SUCCESS) return deviceStatusFromLibusb(error);
  const auto bulk = findBulkInterface(*config);
  libusb_free_config_descriptor(config);
  if (!bulk) return kDeviceNotFound;
  found = *bulk;
  return kDeviceSuccess;
}

}  // namespace

DeviceStatus UsbConnection::open(libusb_device* device, std::unique_ptr<UsbConnection>& connection) {
  libusb_device_handle* handle = nullptr;
  const int error = libusb_open(device, &handle);
  if (error != LIBUSB_SUCCESS) return deviceStatusFromLibusb(error);
  std::unique_ptr<UsbConnection> opened(new UsbConnection(handle));
  DeviceStatus status = opened->claim(device);
  if (status == kDeviceSuccess) status = opened->enable();
  if (status == kDeviceSuccess) status = opened->discardStaleInput();
  if (status == kDeviceSuccess) connection = std::move(opened);
  return status;
}

UsbConnection::~UsbConnection() {
  if (enabled_) sendVendorRequest(kStateRequest, kStateDisabled);
  if (claimed_) libusb_release_interface(handle_, interface_.number);
  if (driverDetached_) libusb_attach_kernel_driver(handle_, interface_.number);
  libusb_close(handle_);
}

DeviceStatus UsbConnection::claim(libusb_device* device) {
  if (const auto status = bulkInterfaceOf(device, interface_); status != kDeviceSuccess) return status;
  if (libusb_kernel_driver_active(handle_, interface_.number) == 1) {
    const int error = libusb_detach_kernel_driver(handle_, interface_.number);
    if (error != LIBUSB_SUCCESS) return deviceStatusFromLibusb(error);
    driverDetached_ = true;
  }
  int error = libusb_claim_interface(handle_, interface_.number);
  if (error != LIBUSB_SUCCESS) return deviceStatusFromLibusb(error);
  claimed_ = true;
  if (interface_.alternateSetting != 0) {
    error = libusb_set_interface_alt_setting(handle_, interface_.number, interface_.alternateSetting);
  }
  return deviceStatusFromLibusb(error);
}

DeviceStatus UsbConnection::sendVendorRequest(std::uint8_t request, std::uint16_t value) {
  const int result =
      libusb_control_transfer(handle_, kVendorOut, request, value, 0, nullptr, 0, kControlTimeoutMs);
  return result < 0 ? deviceStatusFromLibusb(result) : kDeviceSuccess;
}

DeviceStatus UsbConnection::enable() {
  DeviceStatus status = sendVendorRequest(kPrepareRequest, kPrepareValue);
  if (status == kDeviceSuccess) status = sendVendorRequest(kStateRequest, kStateEnabled);
  enabled_ = status == kDeviceSuccess;
  return status;
}

// A transfer that failed part-way leaves behind the replies the programmer had still to send, in
// the programmer or in its bridge: the host closed the device without reading them. Taken as the
// next transfer's first replies, they would shift every reply after them by a place, and a READ
// would fill the image with the wrong pages.
DeviceStatus UsbConnection::discardStaleInput() {
  std::size_t discarded = 0;
  while (discarded < kStaleInputLimit) {
    const DeviceStatus status = receiveMore(1, kStaleInputWaitMs);
    const bool nothingCame = received_.empty();
    discarded += received_.size();
    received_.clear();
    if (status == kDeviceTimeout && nothingCame) return kDeviceSuccess;
    if (status != kDeviceSuccess && status != kDeviceTimeout) return status;
  }
  return kDeviceSuccess;
}

DeviceStatus UsbConnection::read(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& transferred,
                                 std::uint32_t timeoutMs) {
  const std::lock_guard lock(mutex_);
  const Deadline deadline(timeoutMs);
  DeviceStatus status = kDeviceSuccess;
  while (received_.size() < size && status == kDeviceSuccess) {
    status = deadline.passed() ? kDeviceTimeout : receiveMore(size, deadline.remainingMs());
  }
  transferred = handOut(buffer, size);
  // Like a serial port's, a read that ran out of time hands out what came; only nothing at all
  // is a time-out.
  return status == kDeviceTimeout && transferred > 0 ? kDeviceSuccess : status;
}

// One bulk transfer for at least what is missing, in whole packets: a device that sends a full
// packet into a shorter buffer overflows it.
DeviceStatus UsbConnection::receiveMore(std::uint32_t wanted, std::uint32_t timeoutMs) {
  const std::uint32_t packet = std::max<std::uint32_t>(interface_.inPacketSize, 1);
  const std::uint32_t missing = wanted - static_cast<std::uint32_t>(received_.size());
  std::vector<std::uint8_t> chunk((missing + packet - 1) / packet * packet);
  int got = 0;
  const int error = libusb_bulk_transfer(handle_, interface_.inEndpoint, chunk.data(),
                                         static_cast<int>(chunk.size()), &got, timeoutMs);
  received_.insert(received_.end(), chunk.begin(), chunk.begin() + got);
  return deviceStatusFromLibusb(error);
}

std::uint32_t UsbConnection::handOut(std::uint8_t* buffer, std::uint32_t size) {
  const auto count = std::min<std::size_t>(size, received_.size());
  std::copy_n(received_.begin(), count, buffer);
  received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(count));
  return static_cast<std::uint32_t>(count);
}

DeviceStatus UsbConnection::write(const std::uint8_t* buffer, std::uint32_t size, std::uint32_t& transferred,
                                  std::uint32_t timeoutMs) {
  const std::lock_guard lock(mutex_);
  int sent = 0;
  // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
  const int error = libusb_bulk_transfer(handle_, interface_.outEndpoint, const_cast<std::uint8_t*>(buffer),
                                         static_cast<int>(size), &sent, timeoutMs);
  transferred = static_cast<std::uint32_t>(sent);
  return deviceStatusFromLibusb(error);
}

}  // namespace pager
