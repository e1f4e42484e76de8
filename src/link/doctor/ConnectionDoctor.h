#pragma once
// The connection doctor: for a programmer that does not open, every cause the system shows, each
// with what puts it right, and at last whether the programmer opens now.

#include <string>
#include <vector>

#include "link/doctor/DoctorChecks.h"

namespace pager {

struct DoctorReport {
  std::vector<Finding> findings;         // in the order of the checks
  std::vector<std::string> openedPorts;  // the ports of the programmers that opened
};

// The checks in order: the bus, the device nodes, udev's rule and record, kernel drivers, other
// programs holding the nodes, services, a sandbox, and last the opening through `library`.
DoctorReport examineConnection(const DoctorSubject& subject, DeviceLibrary& library);

}  // namespace pager
