/*
 * Builds the chain one run works through, from options to device library to link, and turns its
 * failures into messages and exit statuses. The constructor cannot return a status, so a setup
 * problem is kept as text, which setupStatus reports and openProgrammer checks before touching the
 * link. A run that has a session ends through finish, which closes the programmer first and only
 * then asks whether the trace and the simulated memory were kept.
 */
#include "cli/ProgrammerSession.h"

#include "cli/Verb.h"
#include "link/sim/SimulatedLibrary.h"
#include "link/sim/SimulatorFaults.h"

namespace pager::cli {

namespace {

// The simulated programmer with the faults asked for, or USB; `problem` tells why a fault asked
// for cannot be injected.
DeviceLibraryOptions libraryOptions(const CommonOptions& common, std::string& problem) {
  DeviceLibraryOptions options;
  if (common.trace) {
    std::string why;
    options.trace = PacketTrace::toFile(*common.trace, why);
    // A trace that cannot be opened is kept as the problem; the later checks fill `problem` only
    // while it is empty, so the first one found is the one reported.
    if (!options.trace) problem = "--trace " + *common.trace + ": " + why;
  }
  if (!common.simulator) return options;
  SimulatorFaults requested = simulatorFaultsFromEnvironment();
  if (problem.empty()) problem = std::move(requested.problem);
  for (const ScheduledFault& fault : requested.faults) {
    // A fault without a port needs no match. One with a port must name one of the simulated
    // programmers: with two of them, the ports for indices 0 and 1.
    bool known = fault.port.empty();
    for (std::size_t i = 0; i < common.simulatorCount; ++i) known = known || fault.port == simulatedPort(i);
    if (!known && problem.empty()) {
      problem = std::string(kSimulatorFaultVariable) + ": no simulated programmer is in port " + fault.port +
                " (they are in 1-1 to " + simulatedPort(common.simulatorCount - 1) + ")";
    }
  }
  options.simulator = true;
  options.programmers = common.simulatorCount;
  options.memoryFile = *common.simulator;
  options.faults = std::move(requested.faults);
  return options;
}

}  // namespace

// Members are initialised in the order the class declares them, and each step uses the ones
// before. The library is made even when setupProblem_ is set, so callers must look at setupStatus.
ProgrammerSession::ProgrammerSession(const CommonOptions& common)
    : options_(libraryOptions(common, setupProblem_)),
      devices_(makeDeviceLibrary(options_)),
      observer_(common.quiet, *devices_.library),
      link_(*devices_.library, observer_),
      pauses_(makeTransferPauses(common.simulator.has_value())),
      memoryFile_(common.simulator) {}

ProgrammerSession::~ProgrammerSession() = default;

TransferJob ProgrammerSession::job(ConfigImage& image, PagerSettings& settings) {
  return {link_, image, settings, observer_, *pauses_, localTime_, std::nullopt};
}

int ProgrammerSession::setupStatus() const {
  return setupProblem_.empty() ? exitSuccess : reportFailure(setupProblem_);
}

// A negative device index means no programmer was found, so the cases run from a failed listing,
// through an empty port and no programmer at all, to one that was found but did not open.
int ProgrammerSession::openProgrammer(const std::string& port) {
  if (const int status = setupStatus(); status != exitSuccess) return status;
  if (link_.openProgrammer(kProgrammerSerial, port)) return exitSuccess;
  if (link_.openStatus() != kDeviceSuccess && link_.deviceIndex() < 0) {
    return reportFailure("cannot list the devices: " + library().describeStatus(link_.openStatus()),
                         exitLinkFailure);
  }
  if (link_.deviceIndex() < 0 && !port.empty()) {
    return reportFailure(
        "no programmer in port " + port + " (pagerctl probe lists the programmers and their ports)",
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

// Asks the library only with an index of zero or more, since the cast would turn -1 into a huge
// device number.
std::string ProgrammerSession::port() {
  std::string place;
  if (link_.deviceIndex() < 0 ||
      library().devicePort(static_cast<std::uint32_t>(link_.deviceIndex()), place) != kDeviceSuccess)
    return {};
  return place;
}

int ProgrammerSession::finish(int status) {
  link_.closeProgrammer();
  if (options_.trace && !options_.trace->good()) {
    const int failure = reportFailure("--trace: not every packet could be written into the trace");
    // An earlier failure keeps its status: a link failure stays 3 even when the trace is
    // incomplete too, though both are reported.
    if (status == exitSuccess) status = failure;
  }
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
  // Reached only by a value outside the enumerators, which counts as a link failure.
  return exitLinkFailure;
}

}  // namespace pager::cli
