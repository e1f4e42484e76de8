#pragma once
// The faults that pagerctl and pagerprog give their simulated programmer, so that a demonstration
// or a test can provoke a link failure without USB: PAGERCTL_SIMULATOR_FAULT=KIND@PACKET, read
// only with --simulator.

#include <string>
#include <vector>

#include "link/sim/LinkFault.h"

namespace pager {

inline constexpr const char* kSimulatorFaultVariable = "PAGERCTL_SIMULATOR_FAULT";

struct SimulatorFaults {
  std::vector<ScheduledFault> faults;  // none when the variable is not set
  std::string problem;                 // why the variable's text is no fault; empty when it is one
};

SimulatorFaults simulatorFaultsFromEnvironment();

}  // namespace pager
