/*
 * Turns the text of one environment variable into at most one scheduled fault; unset gives neither
 * fault nor problem, refused text only a problem quoting it.
 */
#include "link/sim/SimulatorFaults.h"

#include <cstdlib>

namespace pager {

SimulatorFaults simulatorFaultsFromEnvironment() {
  const char* request = std::getenv(kSimulatorFaultVariable);
  if (request == nullptr) return {};
  if (const auto fault = parseScheduledFault(request)) return {{*fault}, {}};
  return {{},
          std::string(kSimulatorFaultVariable) + ": \"" + request +
              "\" is not KIND@PACKET[@PORT] (failed-write, failed-read, timeout, short-reply, unplug or "
              "wrong-byte)"};
}

}  // namespace pager
