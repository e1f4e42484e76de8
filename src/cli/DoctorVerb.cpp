// pagerctl doctor: why no programmer opens, cause by cause, each with its fix.

#include <iostream>
#include <string>

#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "link/ProgrammerLink.h"
#include "link/doctor/ConnectionDoctor.h"
#include "link/doctor/DoctorReportText.h"
#include "link/doctor/RootedSystem.h"
#include "link/usb/UsbDeviceLibrary.h"

namespace pager::cli {

namespace {

struct DoctorOptions {};

// Every check's finding in order, then whether a programmer opens: 0 when one does, 3 when none.
int runDoctor(const DoctorOptions&, const CommonOptions& common) {
  if (common.simulator) {
    return reportFailure(
        "doctor checks the USB programmer and the system around it; the simulated programmer "
        "(--simulator) has neither");
  }
  const RootedSystem system;
  const DoctorSubject subject{system, currentUser(), usbIdsFromEnvironment(), std::string(kProgrammerSerial)};
  const std::unique_ptr<DeviceLibrary> library = makeUsbLibrary();
  const DoctorReport report = examineConnection(subject, *library);
  std::cout << doctorFindingsText(report) << doctorLastLine(report) << std::endl;
  return report.openedPorts.empty() ? exitLinkFailure : exitSuccess;
}

}  // namespace

void addDoctorVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  addVerb(app, verbs, "doctor",
          "when no programmer opens, check each cause the system shows (the bus, the device node's "
          "permissions, the udev rule, kernel drivers, programs holding it, ModemManager and brltty, a "
          "sandbox) and print its fix; exit 0 only when a programmer opens, 3 when none does",
          runDoctor, common);
}

}  // namespace pager::cli
