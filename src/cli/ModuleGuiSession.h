#pragma once
// The label module's Qt application, open while labels or a report are drawn (labels::GuiSession
// through the module's table).

#include "labeljobs/LabelModuleTable.h"

namespace pager::cli {

class ModuleGuiSession {
 public:
  explicit ModuleGuiSession(const labels::LabelModuleTable& module)
      : module_(module), session_(module.openSession()) {}
  ~ModuleGuiSession() { module_.closeSession(session_); }
  ModuleGuiSession(const ModuleGuiSession&) = delete;
  ModuleGuiSession& operator=(const ModuleGuiSession&) = delete;

 private:
  const labels::LabelModuleTable& module_;
  labels::GuiSession* session_;
};

}  // namespace pager::cli
