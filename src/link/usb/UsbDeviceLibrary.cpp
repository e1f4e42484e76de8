/*
 * Presents the USB devices on the id list under index numbers, and the opened ones under handles.
 * A device count rebuilds and sorts the list; calls that take an index use that list and build it
 * themselves only when no listing has succeeded yet. Opening turns an index into a connection
 * stored under a new handle. A read or write looks its connection up under the lock, then
 * transfers without it, sharing ownership so that a close from another thread cannot destroy a
 * connection in use.
 */
#include "link/usb/UsbDeviceLibrary.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <tuple>

#include "link/usb/UsbConnection.h"
#include "link/usb/UsbStatus.h"

namespace pager {

namespace {

constexpr std::uint32_t kProductString = 1;
constexpr std::uint32_t kManufacturerString = 2;
constexpr int kMaxPortDepth = 7;  // the USB limit on hub tiers
constexpr int kStringBufferSize = 256;

UsbId idOf(libusb_device* device) {
  libusb_device_descriptor descriptor{};
  libusb_get_device_descriptor(device, &descriptor);
  return {descriptor.idVendor, descriptor.idProduct};
}

// Bus, port path, then address: a device keeps its number when it is plugged into the same port
// again, whatever order the system lists devices in.
auto placeOf(libusb_device* device) {
  // Unused places stay 0 and ports count from 1, so a hub's port sorts before the devices behind
  // it: 4 before 4.2.
  std::array<std::uint8_t, kMaxPortDepth> ports{};
  libusb_get_port_numbers(device, ports.data(), kMaxPortDepth);
  return std::tuple(libusb_get_bus_number(device), ports, libusb_get_device_address(device));
}

// "1-4.2": the bus, then the port on each hub from the root down.
std::string portPath(libusb_device* device) {
  std::array<std::uint8_t, kMaxPortDepth> ports{};
  const int depth = libusb_get_port_numbers(device, ports.data(), kMaxPortDepth);
  std::string path = std::to_string(libusb_get_bus_number(device));
  // Bus 1 with ports 4 and 2 gives "1-4.2"; a root hub has depth 0 and keeps the bus number alone.
  for (int i = 0; i < depth; ++i) path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
  return path;
}

// The default case is the manufacturer, because deviceString refuses options above 2 before it
// gets here.
std::uint8_t stringIndex(const libusb_device_descriptor& descriptor, std::uint32_t option) {
  switch (option) {
    case kSerialNumberString:
      return descriptor.iSerialNumber;
    case kProductString:
      return descriptor.iProduct;
    default:
      return descriptor.iManufacturer;
  }
}

DeviceStatus readString(libusb_device* device, std::uint32_t option, std::string& text) {
  libusb_device_descriptor descriptor{};
  libusb_get_device_descriptor(device, &descriptor);
  const std::uint8_t index = stringIndex(descriptor, option);
  text.clear();
  // In a device descriptor, index 0 means that the device has no such string: the text stays
  // empty, and the device need not be opened.
  if (index == 0) return kDeviceSuccess;
  libusb_device_handle* handle = nullptr;
  const int error = libusb_open(device, &handle);
  if (error != LIBUSB_SUCCESS) return deviceStatusFromLibusb(error);
  std::array<unsigned char, kStringBufferSize> buffer{};
  // The result is the string's length without its terminator, or a negative libusb error; the
  // handle is closed before either is looked at.
  const int length = libusb_get_string_descriptor_ascii(handle, index, buffer.data(), kStringBufferSize);
  libusb_close(handle);
  if (length < 0) return deviceStatusFromLibusb(length);
  text.assign(buffer.begin(), buffer.begin() + length);
  return kDeviceSuccess;
}

}  // namespace

void UsbDeviceLibrary::DeviceUnref::operator()(libusb_device* device) const { libusb_unref_device(device); }

UsbDeviceLibrary::UsbDeviceLibrary(UsbIdList ids) : ids_(std::move(ids)) {
  // A constructor has no status to return, so a failed start leaves a null context, which usable()
  // reports on later calls.
  if (libusb_init(&context_) != LIBUSB_SUCCESS) context_ = nullptr;
}

UsbDeviceLibrary::~UsbDeviceLibrary() {
  // Connections close their handles and the list drops its device references before libusb_exit
  // ends the context they belong to. No transfer may still be running, since it would keep its
  // connection alive past this point.
  connections_.clear();
  devices_.clear();
  if (context_) libusb_exit(context_);
}

DeviceStatus UsbDeviceLibrary::usable() const {
  if (!context_) return kDeviceUsbUnavailable;
  return ids_.malformedEntry ? kDeviceBadIdList : kDeviceSuccess;
}

// The caller holds mutex_. When libusb cannot list the devices, the earlier list stays as it was.
DeviceStatus UsbDeviceLibrary::listDevices() {
  libusb_device** list = nullptr;
  const auto count = libusb_get_device_list(context_, &list);
  if (count < 0) return deviceStatusFromLibusb(static_cast<int>(count));
  devices_.clear();
  for (ssize_t i = 0; i < count; ++i) {
    // The extra reference keeps a matching device alive after the libusb list is freed below,
    // where the argument 1 drops the list's own references.
    if (ids_.contains(idOf(list[i]))) devices_.emplace_back(libusb_ref_device(list[i]));
  }
  libusb_free_device_list(list, 1);
  std::sort(devices_.begin(), devices_.end(),
            [](const DeviceRef& a, const DeviceRef& b) { return placeOf(a.get()) < placeOf(b.get()); });
  listed_ = true;
  return kDeviceSuccess;
}

DeviceStatus UsbDeviceLibrary::deviceAt(std::uint32_t index, DeviceRef& device) {
  if (const auto status = usable(); status != kDeviceSuccess) return status;
  const std::lock_guard lock(mutex_);
  if (!listed_) {
    if (const auto status = listDevices(); status != kDeviceSuccess) return status;
  }
  if (index >= devices_.size()) return kDeviceNotFound;
  // The caller gets a reference of its own, because a device count on another thread may clear the
  // list once the lock is released.
  device.reset(libusb_ref_device(devices_[index].get()));
  return kDeviceSuccess;
}

UsbDeviceLibrary::Transfer UsbDeviceLibrary::transferOn(DeviceHandle handle, bool reading) {
  const std::lock_guard lock(mutex_);
  const auto found = connections_.find(handle);
  if (found == connections_.end()) return {};
  // The time-out is copied along with the connection, so setTimeouts affects later transfers on
  // handles already open, but not one under way.
  return {found->second, reading ? readTimeoutMs_ : writeTimeoutMs_};
}

DeviceStatus UsbDeviceLibrary::deviceCount(std::uint32_t& count) {
  count = 0;
  if (const auto status = usable(); status != kDeviceSuccess) return status;
  const std::lock_guard lock(mutex_);
  const auto status = listDevices();
  count = static_cast<std::uint32_t>(devices_.size());
  return status;
}

DeviceStatus UsbDeviceLibrary::deviceString(std::uint32_t index, std::string& text, std::uint32_t option) {
  if (option > kManufacturerString) return kDeviceInvalidOption;
  DeviceRef device;
  if (const auto status = deviceAt(index, device); status != kDeviceSuccess) return status;
  return readString(device.get(), option, text);
}

DeviceStatus UsbDeviceLibrary::devicePort(std::uint32_t index, std::string& port) {
  DeviceRef device;
  if (const auto status = deviceAt(index, device); status != kDeviceSuccess) return status;
  port = portPath(device.get());
  return kDeviceSuccess;
}

DeviceStatus UsbDeviceLibrary::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
  const std::lock_guard lock(mutex_);
  readTimeoutMs_ = readMs;
  writeTimeoutMs_ = writeMs;
  return kDeviceSuccess;
}

DeviceStatus UsbDeviceLibrary::open(std::uint32_t index, DeviceHandle& handle) {
  DeviceRef device;
  if (const auto status = deviceAt(index, device); status != kDeviceSuccess) return status;
  // Opening sends control requests and waits for stale input, so it runs without the lock and
  // other handles can go on transferring. On failure the caller's handle is left untouched.
  std::unique_ptr<UsbConnection> opened;
  if (const auto status = UsbConnection::open(device.get(), opened); status != kDeviceSuccess) return status;
  const std::lock_guard lock(mutex_);
  // Numbers count up from 1, and closing does not free one for the next open, so an old handle
  // does not reach a newer connection.
  handle = nextHandle_++;
  connections_.emplace(handle, std::move(opened));
  return kDeviceSuccess;
}

DeviceStatus UsbDeviceLibrary::close(DeviceHandle handle) {
  // Declared outside the locked block, so that if this is the last owner, the destructor's USB
  // requests run after the lock is released.
  std::shared_ptr<UsbConnection> closing;
  {
    const std::lock_guard lock(mutex_);
    const auto found = connections_.find(handle);
    if (found == connections_.end()) return kDeviceInvalidHandle;
    closing = std::move(found->second);
    connections_.erase(found);
  }
  // The device is closed when the last transfer still using it has returned.
  return kDeviceSuccess;
}

DeviceStatus UsbDeviceLibrary::read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                                    std::uint32_t& transferred) {
  // Set first, so that an unknown handle also reports 0 bytes.
  transferred = 0;
  const Transfer transfer = transferOn(handle, true);
  if (!transfer.connection) return kDeviceInvalidHandle;
  return transfer.connection->read(buffer, size, transferred, transfer.timeoutMs);
}

DeviceStatus UsbDeviceLibrary::write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                                     std::uint32_t& transferred) {
  transferred = 0;
  const Transfer transfer = transferOn(handle, false);
  if (!transfer.connection) return kDeviceInvalidHandle;
  return transfer.connection->write(buffer, size, transferred, transfer.timeoutMs);
}

std::string UsbDeviceLibrary::describeStatus(DeviceStatus status) const {
  return describeDeviceStatus(status);
}

std::unique_ptr<DeviceLibrary> makeUsbLibrary() {
  return std::make_unique<UsbDeviceLibrary>(usbIdsFromEnvironment());
}

}  // namespace pager
