#include "cli/ProgrammerSession.h"

#include <cstdlib>
#include <filesystem>

#include "cli/Verb.h"
#include "link/sim/SimulatedLibrary.h"
#include "link/usb/UsbDeviceLibrary.h"
#include "link/usb/UsbStatus.h"

namespace pager::cli {

namespace {

// Lets a demonstration or a test provoke a packet failure on the simulated programmer.
constexpr const char* kFaultVariable = "PAGERCTL_SIMULATOR_FAULT";

std::unique_ptr<DeviceLibrary> makeLibrary(const CommonOptions& common, SimulatedLibrary*& simulated) {
  if (!common.simulator) return makeUsbLibrary();
  auto library = std::make_unique<SimulatedLibrary>();
  if (!common.simulator->empty()) library->keepMemoryIn(*common.simulator);
  simulated = library.get();
  return library;
}

// An empty text, or why the fault asked for cannot be injected.
std::string injectRequestedFault(SimulatedLibrary* simulated) {
  const char* request = std::getenv(kFaultVariable);
  if (simulated == nullptr || request == nullptr) return {};
  const auto fault = parseScheduledFault(request);
  if (!fault) {
    return std::string(kFaultVariable) + ": \"" + request +
           "\" is not KIND@PACKET (failed-write, failed-read, timeout, short-reply, unplug or wrong-byte)";
  }
  simulated->injectFault(fault->fault, fault->packet);
  return {};
}

}  // namespace

ProgrammerSession::ProgrammerSession(const CommonOptions& common)
    : library_(makeLibrary(common, simulated_)),
      observer_(common.quiet, [this](DeviceStatus status) { return describe(status); }),
      link_(*library_, observer_),
      memoryFile_(common.simulator),
      setupProblem_(injectRequestedFault(simulated_)) {}

ProgrammerSession::~ProgrammerSession() = default;

std::string ProgrammerSession::describe(DeviceStatus status) const {
  return simulated_ ? describeSimulatedStatus(status) : describeDeviceStatus(status);
}

TransferJob ProgrammerSession::job(ConfigImage& image, PagerSettings& settings) {
  std::error_code error;
  return {link_, image, settings, observer_, clock_, std::filesystem::current_path(error)};
}

int ProgrammerSession::openProgrammer() {
  if (!setupProblem_.empty()) return reportFailure(setupProblem_);
  if (link_.openProgrammer(kProgrammerSerial)) return exitSuccess;
  if (link_.openStatus() != kDeviceSuccess && link_.deviceIndex() < 0) {
    return reportFailure("cannot list the devices: " + describe(link_.openStatus()), exitLinkFailure);
  }
  if (link_.deviceIndex() < 0) {
    return reportFailure("no programmer attached: no device has the serial string \"" +
                             std::string(kProgrammerSerial) + "\" (pagerctl probe lists the devices)",
                         exitLinkFailure);
  }
  return reportFailure("the programmer (device " + std::to_string(link_.deviceIndex()) +
                           ") cannot be opened: " + describe(link_.openStatus()),
                       exitLinkFailure);
}

int ProgrammerSession::finish(int status) {
  link_.closeProgrammer();
  if (simulated_ && !simulated_->memorySaved()) {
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
