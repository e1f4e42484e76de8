#pragma once
// A labels::LabelWriter of the label module, through the module's table: labels one after the other
// onto the pages of a layout. Made while a ModuleGuiSession is open.

#include "labeljobs/LabelModuleTable.h"

namespace pager::cli {

class ModuleLabelWriter {
 public:
  ModuleLabelWriter(const labels::LabelModuleTable& module, const labels::OutputTarget& target,
                    labels::LabelLayout layout, labels::LabelLanguage language)
      : module_(module), writer_(module.openLabels(target, layout, language)) {}
  ~ModuleLabelWriter() { module_.closeLabels(writer_); }
  ModuleLabelWriter(const ModuleLabelWriter&) = delete;
  ModuleLabelWriter& operator=(const ModuleLabelWriter&) = delete;

  // Empty once open, else why the output cannot be used.
  const std::string& problem() const { return module_.labelsProblem(*writer_); }
  // The label of the WRITE that `record` tells of; empty when drawn, else why not.
  std::string add(const LogRecord& record) { return module_.addLabel(*writer_, record); }
  std::size_t count() const { return module_.labelCount(*writer_); }
  // Empty when every label went out.
  std::string finish() { return module_.finishLabels(*writer_); }

 private:
  const labels::LabelModuleTable& module_;
  labels::LabelWriter* writer_;
};

}  // namespace pager::cli
