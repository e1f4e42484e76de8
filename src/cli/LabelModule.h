#pragma once
// pagerctl-labels.so, the module that draws labels and reports, loaded at the first label or
// report of the run and kept for the rest of it: from beside pagerctl, as in the build tree, else
// from where the package installs it relative to pagerctl.

#include <string>

#include "labeljobs/LabelModuleTable.h"

namespace pager::cli {

struct LabelModuleLoad {
  const labels::LabelModuleTable* table = nullptr;
  std::string problem;  // why there is no table: one line, naming the module's file
};

const LabelModuleLoad& loadLabelModule();

}  // namespace pager::cli
