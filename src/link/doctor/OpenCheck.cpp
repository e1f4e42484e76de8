// The last word: the programmer opened through the device library itself, as READ and WRITE open
// it, whatever the checks before it saw.

#include "link/ProgrammerPorts.h"
#include "link/doctor/DoctorChecks.h"

namespace pager {

namespace {

using Verdict = Finding::Verdict;

// Names a device for `opened`: its bare port, or text such as "device 3" when the port could not
// be read and the number is all there is.
std::string portOf(const AttachedDevice& device) {
  return device.portStatus == kDeviceSuccess ? device.port : "device " + std::to_string(device.deviceNumber);
}

std::string placeOf(const AttachedDevice& device) {
  return device.portStatus == kDeviceSuccess ? "port " + device.port : portOf(device);
}

}  // namespace

// Matches devices by their serial string alone. The verdict rests on `opened` as a whole, so the
// caller must pass it empty: an entry already there would count as a programmer that opens.
Finding checkOpening(DeviceLibrary& library, const std::string& serial, std::vector<std::string>& opened) {
  const AttachedDevices attached = listAttachedDevices(library);
  if (attached.status != kDeviceSuccess)
    return {Verdict::problem,
            "the device library cannot list the devices",
            {library.describeStatus(attached.status)},
            {}};
  Finding finding{Verdict::problem, "the device library finds no programmer", {}, {}};
  for (const AttachedDevice& device : attached.devices) {
    if (device.serialStatus != kDeviceSuccess) {
      // Without a serial string the device cannot be compared, so it is reported rather than
      // dropped: it may be the programmer. If nothing opens, this detail alone turns the subject
      // into "no programmer opens".
      finding.details.push_back(placeOf(device) +
                                ": no serial string: " + library.describeStatus(device.serialStatus));
      continue;
    }
    if (device.serial != serial) continue;
    DeviceHandle handle = kNoDevice;
    const DeviceStatus status = library.open(device.deviceNumber, handle);
    if (status != kDeviceSuccess) {
      finding.details.push_back(placeOf(device) + ": does not open: " + library.describeStatus(status));
      continue;
    }
    // Opening was the whole test; a handle left open would keep the device taken.
    library.close(handle);
    opened.push_back(portOf(device));
    finding.details.push_back(placeOf(device) + ": opens");
  }
  if (!opened.empty()) {
    finding.verdict = Verdict::ok;
    finding.subject = opened.size() == 1 ? "the programmer opens" : "the programmers open";
  } else if (!finding.details.empty()) {
    finding.subject = "no programmer opens";
  } else {
    finding.details.push_back("pagerctl probe lists the devices it sees");
  }
  return finding;
}

}  // namespace pager
