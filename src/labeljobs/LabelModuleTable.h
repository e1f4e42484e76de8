#pragma once
// The drawing of labels and reports needs Qt Gui, which would cost every pagerctl call its start-up
// time; so it lives in a module of its own, pagerctl-labels.so, that pagerctl loads only when a
// label or report is made. The module's one entry point, labelModuleEntry, returns this table. Its
// first member is the version of the table: a module built from other sources than pagerctl's says
// so there, and pagerctl refuses it rather than calling into a table of another shape.

#include <cstddef>
#include <string>

#include "labeljobs/LabelStyle.h"
#include "labeljobs/OutputTarget.h"
#include "labeljobs/ReportHeading.h"
#include "log/ProgrammingLog.h"

namespace pager::labels {

class GuiSession;
class LabelWriter;

// Raised with every change of the table or of the types it passes.
inline constexpr int labelModuleVersion = 1;
inline constexpr char labelModuleFile[] = "pagerctl-labels.so";
inline constexpr char labelModuleEntry[] = "pagerLabelModule";

struct LabelModuleTable {
  int version;
  // Qt's application that the drawing needs, from before the first writer to after the last.
  GuiSession* (*openSession)();
  void (*closeSession)(GuiSession* session);
  // A writer of labels into `target`; labelsProblem says why it cannot be used, if so.
  LabelWriter* (*openLabels)(const OutputTarget& target, LabelLayout layout, LabelLanguage language);
  const std::string& (*labelsProblem)(const LabelWriter& writer);
  // Empty when the label of `record` was drawn, else why not.
  std::string (*addLabel)(LabelWriter& writer, const LogRecord& record);
  std::size_t (*labelCount)(const LabelWriter& writer);
  // Empty when every label went out.
  std::string (*finishLabels)(LabelWriter& writer);
  void (*closeLabels)(LabelWriter* writer);
  // The WRITEs of `filter` as a report into `target`; empty when written, else why not.
  std::string (*writeReport)(ProgrammingLog& log, const LogFilter& filter, const ReportHeading& heading,
                             const OutputTarget& target);
};

// The type of the entry point, looked up by the name labelModuleEntry.
using LabelModuleEntry = const LabelModuleTable* (*)();

}  // namespace pager::labels
