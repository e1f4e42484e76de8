/*
 * Turns libusb error codes into the program's own device statuses, and device statuses into the
 * one-line text a user reads. The two steps are independent and keep no state: a caller can
 * translate a failed libusb call first and ask for its wording later.
 */
#include "link/usb/UsbStatus.h"

#include <libusb.h>

#include "link/usb/UsbIdList.h"

namespace pager {

std::string describeDeviceStatus(DeviceStatus status) {
  switch (status) {
    case kDeviceSuccess:
      return "success";
    case kDeviceNotFound:
      return "the USB programmer was not found: plug it in";
    case kDeviceNoPermission:
      return "no permission to open the USB programmer: the udev rule 60-pagerprog.rules is missing "
             "(the package installs it; from a source tree: sudo cp dist/60-pagerprog.rules "
             "/etc/udev/rules.d/ && sudo udevadm control --reload-rules), then unplug the programmer "
             "and plug it in again";
    case kDeviceTimeout:
      return "the USB programmer did not answer in time";
    case kDeviceIoError:
      return "a USB transfer to the programmer failed: plug it in again";
    case kDeviceGone:
      return "the USB programmer was unplugged";
    case kDeviceBusy:
      return "the USB programmer is in use by another program";
    case kDeviceInvalidHandle:
      return "the USB programmer is not open";
    case kDeviceInvalidOption:
      return "the USB library does not know that device string";
    case kDeviceBadIdList:
      return std::string(kUsbIdsVariable) +
             " is malformed: give hexadecimal vendor:product pairs separated by commas, "
             "such as 10c4:ea61";
    case kDeviceUsbUnavailable:
      return "USB is not available on this system (libusb could not start)";
    // Reached for a number outside the list above, which is printed so that the user can still
    // report it.
    default:
      return "unknown USB library status " + std::to_string(status);
  }
}

// Statuses such as kDeviceBadIdList, kDeviceInvalidHandle and kDeviceUsbUnavailable never come
// from here, so code that detects those conditions must return them itself.
DeviceStatus deviceStatusFromLibusb(int error) {
  switch (error) {
    case LIBUSB_SUCCESS:
      return kDeviceSuccess;
    case LIBUSB_ERROR_ACCESS:
      return kDeviceNoPermission;
    case LIBUSB_ERROR_NOT_FOUND:
      return kDeviceNotFound;
    case LIBUSB_ERROR_NO_DEVICE:
      return kDeviceGone;
    case LIBUSB_ERROR_BUSY:
      return kDeviceBusy;
    case LIBUSB_ERROR_TIMEOUT:
      return kDeviceTimeout;
    // Codes without a case, such as LIBUSB_ERROR_PIPE or LIBUSB_ERROR_OVERFLOW, lose their detail
    // here and read as a failed transfer.
    default:
      return kDeviceIoError;
  }
}

}  // namespace pager
