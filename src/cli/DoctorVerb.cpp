// pagerctl doctor: why no programmer opens, cause by cause, each with its fix.

#include <iostream>
#include <string>

#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "link/ProgrammerLink.h"
#include "link/doctor/ConnectionDoctor.h"
#include "link/doctor/RootedSystem.h"
#include "link/usb/UsbDeviceLibrary.h"

namespace pager::cli {

namespace {

struct DoctorOptions {};

constexpr const char* kIndent = "     ";

const char* verdictText(Finding::Verdict verdict) {
  switch (verdict) {
    case Finding::Verdict::ok:
      return "[ok]";
    case Finding::Verdict::note:
      return "[note]";
    default:
      return "[problem]";
  }
}

void printFinding(const Finding& finding) {
  std::cout << verdictText(finding.verdict) << ' ' << finding.subject << '\n';
  for (const std::string& detail : finding.details) std::cout << kIndent << detail << '\n';
  for (const std::string& fix : finding.fixes) std::cout << kIndent << "fix: " << fix << '\n';
  std::cout << '\n';
}

std::string lastLine(const DoctorReport& report) {
  if (!report.openedPorts.empty()) {
    std::string ports;
    for (const std::string& port : report.openedPorts) ports += (ports.empty() ? "" : ", ") + port;
    return (report.openedPorts.size() == 1 ? "the programmer opens, in port "
                                           : "the programmers open, in ports ") +
           ports;
  }
  std::size_t problems = 0;
  for (const Finding& finding : report.findings) problems += finding.verdict == Finding::Verdict::problem;
  return "no programmer opens: " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
         " above, each with its fix";
}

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
  for (const Finding& finding : report.findings) printFinding(finding);
  std::cout << lastLine(report) << std::endl;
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
