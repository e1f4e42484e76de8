/*
 * Reads the system into one DoctorFacts, passes it to the checks that need it and collects their
 * findings in a DoctorReport. Checks that return a list may add several findings or none, the
 * others exactly one. Only checkOpening gets the device library, and it also fills openedPorts.
 */
#include "link/doctor/ConnectionDoctor.h"

namespace pager {

namespace {

DoctorFacts readFacts(const DoctorSubject& subject) {
  DoctorFacts facts{readUsbBus(subject.system, subject.ids),
                    {},
                    readProjectRules(subject.system),
                    readProcesses(subject.system)};
  // Keeps programmers a subset of bus.devices, in the same order; the serial string must match
  // exactly.
  for (const BusDevice& device : facts.bus.devices) {
    if (device.serial == subject.serial) facts.programmers.push_back(device);
  }
  return facts;
}

void append(std::vector<Finding>& findings, std::vector<Finding> more) {
  findings.insert(findings.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

DoctorReport examineConnection(const DoctorSubject& subject, DeviceLibrary& library) {
  const DoctorFacts facts = readFacts(subject);
  DoctorReport report;
  report.findings.push_back(checkBus(subject, facts));
  append(report.findings, checkNodes(subject, facts));
  append(report.findings, checkUdev(subject, facts));
  append(report.findings, checkDrivers(facts));
  append(report.findings, checkHolders(subject, facts));
  append(report.findings, checkServices(subject, facts));
  report.findings.push_back(checkSandbox(subject));
  report.findings.push_back(checkOpening(library, subject.serial, report.openedPorts));
  return report;
}

}  // namespace pager
