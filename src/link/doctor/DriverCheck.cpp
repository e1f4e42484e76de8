// Kernel drivers bound to a programmer's interfaces. The device library takes an interface from
// its driver while the programmer is open, so a driver alone is no fault; but its serial port
// then vanishes under any program using it, and where the driver will not let go, it must go.

#include "link/doctor/DoctorChecks.h"

namespace pager {

namespace {

using Verdict = Finding::Verdict;

Finding driverFinding(const BusInterface& interface) {
  Finding finding{
      Verdict::note,
      "the kernel driver " + interface.driver + " is bound to interface " + interface.name,
      {"pagerprog takes the interface from the driver while the programmer is open"},
      {"echo -n " + interface.name + " | sudo tee /sys/bus/usb/drivers/" + interface.driver + "/unbind",
       "to keep it off for good: echo 'blacklist " + interface.driver +
           "' | sudo tee /etc/modprobe.d/pagerprog-blacklist.conf"}};
  for (const std::string& tty : interface.ttys) finding.details.push_back("it made the serial port " + tty);
  return finding;
}

}  // namespace

std::vector<Finding> checkDrivers(const DoctorFacts& facts) {
  std::vector<Finding> findings;
  for (const BusDevice& device : facts.programmers) {
    bool bound = false;
    for (const BusInterface& interface : device.interfaces) {
      if (interface.driver.empty()) continue;
      bound = true;
      findings.push_back(driverFinding(interface));
    }
    if (!bound)
      findings.push_back(
          {Verdict::ok, "no kernel driver is bound to the programmer in port " + device.port, {}, {}});
  }
  return findings;
}

}  // namespace pager
