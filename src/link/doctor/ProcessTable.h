#pragma once
// The processes /proc shows: their names, and those that hold a file open.

#include <string>
#include <vector>

#include "link/doctor/SystemView.h"

namespace pager {

struct SystemProcess {
  std::string pid;
  std::string name;  // its comm
};

struct NodeHolder {
  SystemProcess process;
  std::string path;  // the one of the paths it has open
};

// Every process but the doctor's own.
std::vector<SystemProcess> readProcesses(const SystemView& system);
// Those among `processes` that have one of `paths` open.
std::vector<NodeHolder> holdersOf(const SystemView& system, const std::vector<SystemProcess>& processes,
                                  const std::vector<std::string>& paths);

}  // namespace pager
