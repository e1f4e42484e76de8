#pragma once
// A umockdev testbed with emulated programmers on USB bus 1, one per port, as libusb finds them
// through sysfs, udev and usbdevfs. The test binary must run under umockdev-wrapper.
//
// Destroy every libusb context (libusb_exit) before the testbed: libusb's udev monitor and open
// device nodes live in it.

#include <umockdev.h>

#include <memory>
#include <string>
#include <vector>

#include "EmulatedProgrammer.h"

namespace pager::test {

class UsbTestbed {
 public:
  UsbTestbed();
  ~UsbTestbed();
  UsbTestbed(const UsbTestbed&) = delete;
  UsbTestbed& operator=(const UsbTestbed&) = delete;

  // Plugs a device into the next free port. Plug devices before the library under test starts,
  // or let it list devices again afterwards: libusb learns of them through a uevent.
  EmulatedProgrammer& plug(UsbIdentity identity, PagerFlash* pager);
  // Pulls the device out: its URBs fail, its node and sysfs entry go, a "remove" uevent is sent.
  void unplug(EmulatedProgrammer& device);
  // Puts it back into its port, with a new device number as the kernel would give it.
  void plugInAgain(EmulatedProgrammer& device);
  // Makes the device node unreadable, as it is without the udev rule.
  void denyAccess(const EmulatedProgrammer& device);

 private:
  struct Port {
    std::unique_ptr<EmulatedProgrammer> device;
    int number = 0;
    int deviceNumber = 0;
    std::string sysfsPath;
    std::string node;
    std::vector<std::string> emulatedNodes;  // every node the device had, until the testbed goes
  };

  Port& portOf(const EmulatedProgrammer& device);
  void connect(Port& port);
  void disconnect(Port& port);

  UMockdevTestbed* testbed_;
  std::vector<Port> ports_;
  int nextDeviceNumber_ = 2;  // 1 is the root hub's
};

}  // namespace pager::test
