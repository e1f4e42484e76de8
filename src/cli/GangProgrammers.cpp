/*
 * Builds one self-contained transfer context per attached programmer and hands out pointers to
 * their jobs. Opening lists the devices, selects the ports by serial string, creates the console
 * for those ports and then opens the links in the same order, so one index means the same port in
 * the console, in gang_ and in programmers_. The device library and the console are shared by the
 * whole gang; the link, image, settings, pauses and clock belong to one programmer.
 */
#include "cli/GangProgrammers.h"

#include "cli/Verb.h"
#include "link/ProgrammerLink.h"
#include "link/ProgrammerPorts.h"

namespace pager::cli {

// One programmer of the gang, with what its worker needs for itself alone.
struct GangProgrammers::Programmer {
  Programmer(DeviceLibrary& library, TransferObserver& observer, std::string where, const ConfigImage& start,
             bool simulator)
      : port(std::move(where)),
        link(library, observer),
        pauses(makeTransferPauses(simulator)),
        image(start),
        job{link, image, settings, observer, *pauses, localTime, std::nullopt} {}

  std::string port;
  ProgrammerLink link;
  std::unique_ptr<Pauses> pauses;
  SystemLocalTime localTime;
  ConfigImage image;
  PagerSettings settings;
  // Must stay the last member: members are initialized in declaration order, and the job is built
  // from those above it, including *pauses.
  TransferJob job;
};

GangProgrammers::GangProgrammers() = default;
// Defined here, where Programmer is complete, as the unique_ptrs in gang_ need. Members go in
// reverse order of declaration, so the console outlives the jobs that were given its observers.
GangProgrammers::~GangProgrammers() = default;

std::vector<std::string> GangProgrammers::ports() const {
  std::vector<std::string> ports;
  for (const LineProgrammer& programmer : programmers_) ports.push_back(programmer.port);
  return ports;
}

int GangProgrammers::open(ProgrammerSession& session, const CommonOptions& common, const ConfigImage& image,
                          std::ostream& information) {
  if (const int status = session.setupStatus(); status != exitSuccess) return status;
  DeviceLibrary& library = session.library();
  const AttachedDevices attached = listAttachedDevices(library);
  if (attached.status != kDeviceSuccess)
    return reportFailure("cannot list the devices: " + library.describeStatus(attached.status),
                         exitLinkFailure);
  const std::vector<std::string> ports = programmerPorts(attached.devices, kProgrammerSerial);
  if (ports.empty()) {
    return reportFailure("no programmer attached: no device has the serial string \"" +
                             std::string(kProgrammerSerial) + "\" (pagerctl probe lists the devices)",
                         exitLinkFailure);
  }
  console_ = std::make_unique<GangConsole>(common.quiet, information, library, ports);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    auto programmer = std::make_unique<Programmer>(library, console_->observer(i), ports[i], image,
                                                   common.simulator.has_value());
    if (!programmer->link.openProgrammer(kProgrammerSerial, ports[i])) {
      // A success status after a failed open leaves no error to describe, so the message says that
      // the programmer is gone.
      const DeviceStatus status = programmer->link.openStatus();
      return reportFailure("the programmer in port " + ports[i] + " cannot be opened" +
                               (status == kDeviceSuccess ? std::string(": it is gone")
                                                         : ": " + library.describeStatus(status)),
                           exitLinkFailure);
    }
    // The job's address is taken before the move empties `programmer`. It stays valid afterwards,
    // since moving the unique_ptr does not move the Programmer on the heap.
    programmers_.push_back({&programmer->job, ports[i]});
    gang_.push_back(std::move(programmer));
  }
  return exitSuccess;
}

}  // namespace pager::cli
