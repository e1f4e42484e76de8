// pagerctl probe: the devices and the programmer among them.

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "cli/ProgrammerSession.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "link/ProgrammerPorts.h"

namespace pager::cli {

namespace {

// The verb has no options of its own; the empty type fills the first parameter of the run function
// given to addVerb.
struct ProbeOptions {};

// The sizes are compared first, because std::equal with one end given would read past a shorter b.
// The casts matter too: tolower is undefined for a negative char other than EOF.
bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The port has a status of its own, apart from the serial string's, so a device whose port cannot
// be told is still listed with the reason.
std::string portText(const DeviceLibrary& library, const AttachedDevice& device) {
  if (device.portStatus != kDeviceSuccess)
    return "port unknown: " + library.describeStatus(device.portStatus);
  return "port " + device.port;
}

void listDevice(const DeviceLibrary& library, const AttachedDevice& device, std::size_t programmers) {
  std::cout << "device " << device.deviceNumber << " (" << portText(library, device) << "): ";
  if (device.serialStatus != kDeviceSuccess) {
    std::cout << "no serial string: " << library.describeStatus(device.serialStatus) << '\n';
    return;
  }
  std::cout << "serial \"" << device.serial << '"';
  // The exact match is tested first, so the second branch sees only strings that differ in case.
  // `programmers` counts the ports found, so with none known the line says "a programmer".
  if (device.serial == kProgrammerSerial) {
    std::cout << (programmers == 1 ? "  <- the programmer" : "  <- a programmer");
  } else if (sameLetters(device.serial, kProgrammerSerial)) {
    std::cout << "  (not the programmer: its serial string differs in letter case)";
  }
  std::cout << '\n';
}

// Lists the devices the library reports with their ports and serial strings, then opens each
// programmer among them, in port order: 0 when every one opens, 3 when there is none or one
// cannot be opened.
int runProbe(const ProbeOptions&, const CommonOptions& common) {
  ProgrammerSession session(common);
  // A setup problem, such as a trace file that cannot be opened, ends the run before any device is
  // listed.
  if (const int status = session.setupStatus(); status != exitSuccess) return session.finish(status);
  const AttachedDevices attached = listAttachedDevices(session.library());
  if (attached.status != kDeviceSuccess) {
    return session.finish(reportFailure(
        "cannot list the devices: " + session.library().describeStatus(attached.status), exitLinkFailure));
  }
  const std::size_t count = attached.devices.size();
  const std::vector<std::string> ports = programmerPorts(attached.devices, kProgrammerSerial);
  std::cout << count << (count == 1 ? " device" : " devices") << '\n';
  for (const AttachedDevice& device : attached.devices) listDevice(session.library(), device, ports.size());
  // The list goes out before the opening starts, so that messages on stderr come after it.
  std::cout << std::flush;
  // Without ports to tell them apart, the first programmer stands for all, as a WRITE finds it.
  if (ports.empty()) {
    if (const int status = session.openProgrammer(); status != exitSuccess) return session.finish(status);
    std::cout << "the programmer is device " << session.link().deviceIndex() << " and opens" << std::endl;
    return session.finish(exitSuccess);
  }
  // A programmer that fails to open sets the status but does not end the loop, so the others are
  // still tried. A later success leaves the failure in place.
  int worst = exitSuccess;
  for (const std::string& port : ports) {
    if (const int status = session.openProgrammer(port); status != exitSuccess) {
      worst = status;
      continue;
    }
    std::cout << "the programmer in port " << port << " is device " << session.link().deviceIndex()
              << " and opens" << std::endl;
    // The session has a single link, so each programmer is closed before the next one is opened on
    // it.
    session.link().closeProgrammer();
  }
  return session.finish(worst);
}

}  // namespace

// The text names the ports as well, since the port is what tells several programmers apart.
void addProbeVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  addVerb(app, verbs, "probe",
          "list the devices with their ports and serial strings, and open each programmer among them",
          runProbe, common);
}

}  // namespace pager::cli
