#include "cli/ProgrammerSession.h"

#include "cli/Verb.h"
#include "link/sim/SimulatedLibrary.h"
#include "link/sim/SimulatorFaults.h"

namespace pager::cli {

namespace {

// The simulated programmer with the faults asked for, or USB; `problem` tells why a fault asked
// for cannot be injected.
DeviceLibraryOptions libraryOptions(const CommonOptions& common, std::string& problem) {
  if (!common.simulator) return {};
  SimulatorFaults requested = simulatorFaultsFromEnvironment();
  problem = std::move(requested.problem);
  return {true, *common.simulator, std::move(requested.faults)};
}

}  // namespace

ProgrammerSession::ProgrammerSession(const CommonOptions& common)
    : devices_(makeDeviceLibrary(libraryOptions(common, setupProblem_))),
      observer_(common.quiet, *devices_.library),
      link_(*devices_.library, observer_),
      pauses_(makeTransferPauses(common.simulator.has_value())),
      memoryFile_(common.simulator) {}

ProgrammerSession::~ProgrammerSession() = default;

TransferJob ProgrammerSession::job(ConfigImage& image, PagerSettings& settings) {
  return {link_, image, settings, observer_, *pauses_, localTime_, std::nullopt};
}

int ProgrammerSession::openProgrammer() {
  if (!setupProblem_.empty()) return reportFailure(setupProblem_);
  if (link_.openProgrammer(kProgrammerSerial)) return exitSuccess;
  if (link_.openStatus() != kDeviceSuccess && link_.deviceIndex() < 0) {
    return reportFailure("cannot list the devices: " + library().describeStatus(link_.openStatus()),
                         exitLinkFailure);
  }
  if (link_.deviceIndex() < 0) {
    return reportFailure("no programmer attached: no device has the serial string \"" +
                             std::string(kProgrammerSerial) + "\" (pagerctl probe lists the devices)",
                         exitLinkFailure);
  }
  return reportFailure("the programmer (device " + std::to_string(link_.deviceIndex()) +
                           ") cannot be opened: " + library().describeStatus(link_.openStatus()),
                       exitLinkFailure);
}

int ProgrammerSession::finish(int status) {
  link_.closeProgrammer();
  if (devices_.simulator && !devices_.simulator->memorySaved()) {
    const int failure =
        reportFailure("--simulator: " + *memoryFile_ + ": the simulated pager's memory could not be saved");
    return status == exitSuccess ? failure : status;
  }
  return status;
}

int exitStatusOf(TransferResult result) {
  switch (result) {
    case TransferResult::ok:
      return exitSuccess;
    case TransferResult::checkFailed:
      return exitDifference;
    case TransferResult::linkFailed:
      return exitLinkFailure;
  }
  return exitLinkFailure;
}

}  // namespace pager::cli
