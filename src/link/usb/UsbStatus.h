#pragma once
// The statuses of the libusb device library, and the one-line explanations its describeStatus
// gives the user. Every failure has its own status, so that the explanation can say what to do
// about it.

#include <string>

#include "link/DeviceLibrary.h"

namespace pager {

inline constexpr DeviceStatus kDeviceNotFound = 1;         // no such device, or not one of the kind
inline constexpr DeviceStatus kDeviceNoPermission = 2;     // the device node may not be opened
inline constexpr DeviceStatus kDeviceTimeout = 3;          // the transfer did not finish in time
inline constexpr DeviceStatus kDeviceIoError = 4;          // the transfer failed on the bus
inline constexpr DeviceStatus kDeviceGone = 5;             // unplugged since it was listed or opened
inline constexpr DeviceStatus kDeviceBusy = 6;             // claimed by another program or driver
inline constexpr DeviceStatus kDeviceInvalidHandle = 7;    // not a handle this library handed out
inline constexpr DeviceStatus kDeviceInvalidOption = 8;    // a device string option it does not know
inline constexpr DeviceStatus kDeviceBadIdList = 9;        // PAGERPROG_USB_IDS is malformed
inline constexpr DeviceStatus kDeviceUsbUnavailable = 10;  // libusb could not start

// One line, without a final full stop, telling what went wrong and how to put it right.
std::string describeDeviceStatus(DeviceStatus status);

// The status for a libusb error code (a negative LIBUSB_ERROR_* value; 0 is success).
DeviceStatus deviceStatusFromLibusb(int error);

}  // namespace pager
