// Whether the programmer is on the USB bus, found by its ids and serial string as sysfs shows
// them: sysfs needs no permission, so this holds also where the device node may not be opened.

#include "link/doctor/DoctorChecks.h"

namespace pager {

namespace {

using Verdict = Finding::Verdict;

std::string described(const BusDevice& device) {
  return "port " + device.port + ": " + usbIdText(device.id) + ", serial \"" + device.serial + "\", node " +
         device.node;
}

// The separator is left out while the text is still empty, so two ids get one ", " between them
// and a single id gets none.
std::string idsText(const UsbIdList& ids) {
  std::string text;
  for (const UsbId id : ids.ids) text += (text.empty() ? "" : ", ") + usbIdText(id);
  return text;
}

// Called when facts.bus.devices is empty, so whatever deviceCount holds has other ids; a count of
// 0 points to a hidden bus rather than to a missing programmer.
Finding nothingOfTheIds(const DoctorSubject& subject, const DoctorFacts& facts) {
  Finding finding{
      Verdict::problem, "no device with id " + idsText(subject.ids) + " is on the USB bus", {}, {}};
  if (facts.bus.deviceCount == 0) {
    finding.details.push_back(
        std::string(kUsbDevicesFolder) +
        " shows no USB device at all: a sandbox or container hides the bus (see below)");
  } else {
    finding.details.push_back(std::to_string(facts.bus.deviceCount) + " other USB devices are");
  }
  // front() needs at least one id in the list; with several, only the first is named here, while
  // the subject names them all.
  finding.fixes = {
      "check the programmer's cable, or plug it into another port (not through an unpowered hub)",
      "lsusb    # the programmer shows as ID " + usbIdText(subject.ids.ids.front())};
  return finding;
}

Finding noneWithTheSerial(const DoctorSubject& subject, const DoctorFacts& facts) {
  Finding finding{Verdict::problem,
                  "no device on the bus has the programmer's serial string \"" + subject.serial + "\"",
                  {},
                  {}};
  // Shows the serial strings that were seen, to be compared with the expected one in the subject.
  for (const BusDevice& device : facts.bus.devices) finding.details.push_back(described(device));
  finding.fixes = {
      "these devices have the programmer's id but are not the programmer: plug the programmer in"};
  return finding;
}

}  // namespace

// Narrows down in steps, and the first that fails decides: the id list must be readable, then a
// device must have one of its ids, then one must also have the serial string. The order matters,
// as programmers is drawn from bus.devices and is empty too whenever that is.
Finding checkBus(const DoctorSubject& subject, const DoctorFacts& facts) {
  if (subject.ids.malformedEntry) {
    return {Verdict::problem,
            std::string(kUsbIdsVariable) + " is malformed at \"" + *subject.ids.malformedEntry + "\"",
            {"no device is looked for while the list cannot be read"},
            {"unset " + std::string(kUsbIdsVariable) +
             ", or give hexadecimal vendor:product pairs separated by "
             "commas, such as 10c4:ea61"}};
  }
  if (facts.bus.devices.empty()) return nothingOfTheIds(subject, facts);
  if (facts.programmers.empty()) return noneWithTheSerial(subject, facts);
  Finding finding{Verdict::ok,
                  facts.programmers.size() == 1 ? "the programmer is on the USB bus"
                                                : "the programmers are on the USB bus",
                  {},
                  {}};
  for (const BusDevice& device : facts.programmers) finding.details.push_back(described(device));
  return finding;
}

}  // namespace pager
