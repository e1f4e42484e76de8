#pragma once
// write --label: each pager's label, made from the record of its WRITE in the programming log,
// right after its "Write OK!!!". On a printer each label is a print job of its own, so that it
// comes out while the pager is still at hand; into a file the labels of the run gather, the file
// complete when the run ends. A label that cannot be made is one line on stderr and leaves the
// WRITE's outcome and the run's exit status as they are.

#include <memory>
#include <optional>
#include <string>

#include "cli/LabelOutputOptions.h"
#include "cli/ModuleGuiSession.h"
#include "cli/ModuleLabelWriter.h"
#include "line/PagerOutcome.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

class WriteLabels {
 public:
  WriteLabels(const LabelOutputOptions& options, ProgrammingLog* log);

  // Reports why no label could be made at all (no log, no label module, a file that cannot be
  // written, no such printer) and returns false: the run does not start.
  bool open();
  void pagerWritten(const PagerOutcome& outcome);
  // The file's labels, complete; says how many went where.
  void finish();

 private:
  std::string labelOf(const PagerOutcome& outcome);

  const LabelOutputOptions& options_;
  ProgrammingLog* log_;
  const labels::LabelModuleTable* module_ = nullptr;
  std::optional<ModuleGuiSession> session_;
  std::optional<labels::OutputTarget> target_;
  std::unique_ptr<ModuleLabelWriter> file_;  // into a file: the run's one writer
  std::size_t made_ = 0;
};

}  // namespace pager::cli
