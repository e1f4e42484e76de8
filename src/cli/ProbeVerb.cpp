// pagerctl probe: the devices and the programmer among them.

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

#include "cli/ProgrammerSession.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"

namespace pager::cli {

namespace {

struct ProbeOptions {};

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void listDevice(ProgrammerSession& session, std::uint32_t number) {
  std::string serial;
  const DeviceStatus status = session.library().deviceString(number, serial, kSerialNumberString);
  std::cout << "device " << number << ": ";
  if (status != kDeviceSuccess) {
    std::cout << "no serial string: " << session.library().describeStatus(status) << '\n';
    return;
  }
  std::cout << "serial \"" << serial << '"';
  if (serial == kProgrammerSerial) {
    std::cout << "  <- the programmer";
  } else if (sameLetters(serial, kProgrammerSerial)) {
    std::cout << "  (not the programmer: its serial string differs in letter case)";
  }
  std::cout << '\n';
}

// Lists the devices the library reports with their serial strings and opens the programmer
// among them: 0 when it opens, 3 when it is missing or cannot be opened.
int runProbe(const ProbeOptions&, const CommonOptions& common) {
  ProgrammerSession session(common);
  std::uint32_t count = 0;
  const DeviceStatus status = session.library().deviceCount(count);
  if (status != kDeviceSuccess) {
    return session.finish(reportFailure(
        "cannot list the devices: " + session.library().describeStatus(status), exitLinkFailure));
  }
  std::cout << count << (count == 1 ? " device" : " devices") << '\n';
  for (std::uint32_t number = 0; number < count; ++number) listDevice(session, number);
  std::cout << std::flush;
  if (const int status = session.openProgrammer(); status != exitSuccess) return session.finish(status);
  std::cout << "the programmer is device " << session.link().deviceIndex() << " and opens" << std::endl;
  return session.finish(exitSuccess);
}

}  // namespace

void addProbeVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  addVerb(app, verbs, "probe",
          "list the devices with their serial strings and say which one is the programmer", runProbe, common);
}

}  // namespace pager::cli
