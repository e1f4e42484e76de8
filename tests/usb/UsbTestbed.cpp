/*
 * Builds a fake USB device out of text: the identity becomes a umockdev description with sysfs
 * attributes and a descriptor blob, and an ioctl handler then answers for its node. Plugging and
 * replugging both run through connect, and pulling out, whether by a test or by the device's own
 * fault callback, runs through disconnect. Ports stay in the list after removal, so a device can
 * return to the same sysfs path under a new number.
 */
#include "UsbTestbed.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "UsbDescriptors.h"

namespace pager::test {

namespace {

constexpr int kBus = 1;
constexpr int kUsbDeviceMajor = 189;
constexpr const char* kHostController = "/devices/pci0000:00/0000:00:14.0/usb1/";

std::string format(const char* pattern, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) text += format("%02X", b);
  return text;
}

// The device as umockdev-record would describe it: the udev properties (E:), the sysfs
// attributes libusb reads (A:, H:) and the device node (N:).
std::string description(const std::string& sysfsPath, const std::string& node, int deviceNumber,
                        const UsbIdentity& identity) {
  // The N: line takes the node relative to /dev, so substr(5) drops "/dev/":
  // "/dev/bus/usb/001/002" becomes "bus/usb/001/002".
  std::string text = "P: " + sysfsPath + "\nN: " + node.substr(5) + "\n";
  text += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=" + node + "\n";
  text += format("E: BUSNUM=%03d\nE: DEVNUM=%03d\n", kBus, deviceNumber);
  text += format("A: busnum=%d\nA: devnum=%d\n", kBus, deviceNumber);
  // The minor counts 128 devices per bus from zero: bus 1, device 2 gives 0 * 128 + 2 - 1, so
  // "189:1".
  text += format("A: dev=%d:%d\n", kUsbDeviceMajor, (kBus - 1) * 128 + deviceNumber - 1);
  text += format("A: idVendor=%04x\nA: idProduct=%04x\n", identity.id.vendor, identity.id.product);
  if (!identity.serial.empty()) text += "A: serial=" + identity.serial + "\n";
  text += "A: speed=12\nA: bConfigurationValue=1\nA: bNumConfigurations=1\n";
  text += "H: descriptors=" + hex(usbDescriptors(identity)) + "\n";
  return text;
}

// Takes over the error: its text is copied into the message before g_clear_error frees it.
void check(gboolean ok, GError* error, const std::string& what) {
  if (ok) return;
  const std::string message = what + ": " + (error ? error->message : "failed");
  g_clear_error(&error);
  throw std::runtime_error(message);
}

}  // namespace

UsbTestbed::UsbTestbed() : testbed_(umockdev_testbed_new()) {
  if (!umockdev_in_mock_environment()) {
    // A throwing constructor never reaches the destructor, so the reference is dropped here.
    g_object_unref(testbed_);
    throw std::runtime_error("the USB tests must run under umockdev-wrapper");
  }
}

UsbTestbed::~UsbTestbed() {
  for (const Port& port : ports_) {
    for (const std::string& node : port.emulatedNodes)
      umockdev_testbed_detach_ioctl(testbed_, node.c_str(), nullptr);
  }
  g_object_unref(testbed_);
}

EmulatedProgrammer& UsbTestbed::plug(UsbIdentity identity, PagerFlash* pager) {
  Port& port = ports_.emplace_back();
  port.device = std::make_unique<EmulatedProgrammer>(std::move(identity), pager);
  // Taken after emplace_back, so the first port is 1 and its path ends in "1-1".
  port.number = static_cast<int>(ports_.size());
  port.sysfsPath = kHostController + format("%d-%d", kBus, port.number);
  connect(port);
  EmulatedProgrammer& device = *port.device;
  // Captures the device, not the port: a later plug can reallocate ports_ and move the Port, while
  // the device stays put behind its unique_ptr.
  device.onUnplugFault([this, &device] { disconnect(portOf(device)); });
  return device;
}

void UsbTestbed::unplug(EmulatedProgrammer& device) {
  device.unplug();
  disconnect(portOf(device));
}

void UsbTestbed::plugInAgain(EmulatedProgrammer& device) {
  Port& port = portOf(device);
  device.plugIn();
  connect(port);
}

void UsbTestbed::denyAccess(const EmulatedProgrammer& device) {
  gchar* root = umockdev_testbed_get_root_dir(testbed_);
  const std::string path = root + portOf(device).node;
  g_free(root);
  if (chmod(path.c_str(), 0) != 0) throw std::runtime_error("cannot change the mode of " + path);
}

UsbTestbed::Port& UsbTestbed::portOf(const EmulatedProgrammer& device) {
  const auto found = std::find_if(ports_.begin(), ports_.end(),
                                  [&](const Port& port) { return port.device.get() == &device; });
  if (found == ports_.end()) throw std::logic_error("the device is not on this testbed");
  return *found;
}

void UsbTestbed::connect(Port& port) {
  // Numbers are not reused: with devices 2 and 3 plugged, replugging the first makes it 4, at
  // /dev/bus/usb/001/004.
  port.deviceNumber = nextDeviceNumber_++;
  port.node = format("/dev/bus/usb/%03d/%03d", kBus, port.deviceNumber);
  GError* error = nullptr;
  check(
      umockdev_testbed_add_from_string(
          testbed_,
          description(port.sysfsPath, port.node, port.deviceNumber, port.device->identity()).c_str(), &error),
      error, "adding " + port.sysfsPath);
  // Attached before the "add" uevent, so a listener that opens the node at once already meets the
  // handler.
  check(umockdev_testbed_attach_ioctl(testbed_, port.node.c_str(), port.device->handler(), &error), error,
        "emulating " + port.node);
  port.emulatedNodes.push_back(port.node);
  const std::string syspath = "/sys" + port.sysfsPath;
  umockdev_testbed_uevent(testbed_, syspath.c_str(), "add");
}

// The ioctl handler stays attached: this may run on umockdev's own thread, inside the handler.
void UsbTestbed::disconnect(Port& port) {
  const std::string syspath = "/sys" + port.sysfsPath;
  // Sent while the sysfs entry still exists, since umockdev raises the uevent on that device.
  umockdev_testbed_uevent(testbed_, syspath.c_str(), "remove");
  umockdev_testbed_remove_device(testbed_, syspath.c_str());
}

}  // namespace pager::test
