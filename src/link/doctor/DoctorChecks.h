#pragma once
// The connection doctor's checks, each of one cause that keeps the programmer from opening, over
// what the system shows once read.

#include <string>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/doctor/Finding.h"
#include "link/doctor/ProcessTable.h"
#include "link/doctor/SystemUser.h"
#include "link/doctor/UdevRules.h"
#include "link/doctor/UsbBus.h"

namespace pager {

// Whose programmer is looked for, and where.
struct DoctorSubject {
  const SystemView& system;
  SystemUser user;
  UsbIdList ids;
  std::string serial;  // the programmer's serial string
};

// The system as read once for all the checks.
struct DoctorFacts {
  UsbBus bus;
  std::vector<BusDevice> programmers;  // the devices of the bus with the programmer's serial string
  ProjectRules rules;
  std::vector<SystemProcess> processes;
};

Finding checkBus(const DoctorSubject& subject, const DoctorFacts& facts);
std::vector<Finding> checkNodes(const DoctorSubject& subject, const DoctorFacts& facts);
std::vector<Finding> checkUdev(const DoctorSubject& subject, const DoctorFacts& facts);
std::vector<Finding> checkDrivers(const DoctorFacts& facts);
std::vector<Finding> checkHolders(const DoctorSubject& subject, const DoctorFacts& facts);
std::vector<Finding> checkServices(const DoctorSubject& subject, const DoctorFacts& facts);
Finding checkSandbox(const DoctorSubject& subject);
// Opens each programmer the library finds, and closes it again; `opened` gets the ports of those
// that opened.
Finding checkOpening(DeviceLibrary& library, const std::string& serial, std::vector<std::string>& opened);

// The fixes that put a udev rule for a device of `id` in place: the project's rule file, or, when
// it is there, a line of its own for an id the file does not name.
std::vector<std::string> missingRuleFixes(const ProjectRules& rules, UsbId id);

}  // namespace pager
