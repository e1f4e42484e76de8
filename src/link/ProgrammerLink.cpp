/*
 * Finds a programmer, opens it and moves whole packets. Opening first closes any held handle, then
 * lists the serial strings, matches one and stores the handle that sendPacket and receivePacket
 * load for each packet. When either of them fails, linkFailure empties the handle, so
 * openProgrammer must succeed again before more packets can go through.
 */
#include "link/ProgrammerLink.h"

#include <algorithm>

namespace pager {

ProgrammerLink::ProgrammerLink(DeviceLibrary& library, LinkObserver& observer)
    : library_(library), observer_(observer) {}

ProgrammerLink::~ProgrammerLink() { closeProgrammer(); }

bool ProgrammerLink::openProgrammer(std::string_view wanted, std::string_view port) {
  // A handle still open here would otherwise be lost to the library until the process ends.
  closeProgrammer();
  // Cleared here because findProgrammer only appends; a failed device count then leaves the list
  // empty rather than stale.
  deviceStrings_.clear();
  if (!findProgrammer(wanted, port)) return false;
  library_.setTimeouts(kLinkTimeoutMs, kLinkTimeoutMs);
  DeviceHandle handle = kNoDevice;
  openStatus_ = library_.open(static_cast<std::uint32_t>(deviceIndex_), handle);
  if (openStatus_ != kDeviceSuccess) return false;
  deviceHandle_.store(handle);
  return handle != kNoDevice;
}

bool ProgrammerLink::inPort(std::uint32_t deviceNumber, std::string_view port) {
  std::string place;
  return port.empty() || (library_.devicePort(deviceNumber, place) == kDeviceSuccess && place == port);
}

bool ProgrammerLink::findProgrammer(std::string_view wanted, std::string_view port) {
  deviceIndex_ = -1;
  std::uint32_t count = 0;
  openStatus_ = library_.deviceCount(count);
  if (openStatus_ != kDeviceSuccess) return false;
  for (std::uint32_t number = 0; number < count; ++number) {
    std::string text;
    // Devices whose string cannot be read are skipped, so list position and device number can
    // differ: if device 0 fails, device 1 becomes entry 0.
    if (library_.deviceString(number, text, kSerialNumberString) == kDeviceSuccess) {
      deviceStrings_.push_back({number, std::move(text)});
    }
  }
  const auto found = std::find_if(
      deviceStrings_.begin(), deviceStrings_.end(),
      [&](const DeviceString& entry) { return entry.text == wanted && inPort(entry.deviceNumber, port); });
  deviceIndex_ = found == deviceStrings_.end() ? -1 : static_cast<std::int32_t>(found->deviceNumber);
  return found != deviceStrings_.end();
}

void ProgrammerLink::closeProgrammer() {
  const DeviceHandle handle = deviceHandle_.load();
  if (handle == kNoDevice) return;
  library_.close(handle);
  deviceHandle_.store(kNoDevice);
}

bool ProgrammerLink::sendPacket() {
  std::uint32_t count = 0;
  const DeviceStatus status = library_.write(deviceHandle(), sendBuffer.data(), kPacketSize, count);
  // A short write fails too: 20 of 34 bytes gives false even with a success status.
  if (status == kDeviceSuccess && count == kPacketSize) return true;
  linkFailure({true, status, count, sendBuffer});
  return false;
}

bool ProgrammerLink::receivePacket() {
  std::uint32_t count = 0;
  const DeviceStatus status = library_.read(deviceHandle(), receiveBuffer.data(), kPacketSize, count);
  if (status == kDeviceSuccess && count == kPacketSize) return true;
  // sendBuffer, not receiveBuffer: it shows which packet the missing reply followed.
  linkFailure({false, status, count, sendBuffer});
  return false;
}

void ProgrammerLink::linkFailure(const PacketFailure& failure) {
  // Closed first, so the observer already finds isOpen() false when it is called.
  closeProgrammer();
  observer_.linkFailed(failure);
  observer_.showMessage(kLinkFailureMessage, MessageIcon::error);
}

}  // namespace pager
