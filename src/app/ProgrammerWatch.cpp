/*
 * Polls the device library and turns the devices that answer into a list of programmer ports,
 * doing the full reading only when needed.
 */
#include "app/ProgrammerWatch.h"

#include "link/ProgrammerLink.h"
#include "link/ProgrammerPorts.h"

namespace pager {

bool ProgrammerWatch::look() {
  std::uint32_t count = 0;
  // A count that cannot be had is no programmer: nothing can be opened then either.
  if (library_.deviceCount(count) != kDeviceSuccess) count = 0;
  // Before the first look count_ is empty, which differs even from 0, so that look returns true
  // with nothing attached.
  if (count_ == count && !unanswered_) return false;
  count_ = count;
  unanswered_ = false;
  std::vector<AttachedDevice> devices(count);
  for (std::uint32_t number = 0; number < count; ++number) {
    AttachedDevice& device = devices[number];
    device.deviceNumber = number;
    device.serialStatus = library_.deviceString(number, device.serial, kSerialNumberString);
    device.portStatus = library_.devicePort(number, device.port);
    unanswered_ = unanswered_ || device.serialStatus != kDeviceSuccess || device.portStatus != kDeviceSuccess;
  }
  ports_ = programmerPorts(devices, kProgrammerSerial);
  return true;
}

}  // namespace pager
