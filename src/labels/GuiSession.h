#pragma once
// Qt's fonts, PDF writer and printers want a QGuiApplication. A command-line verb that draws
// labels or reports makes one on the offscreen platform, so that it runs the same with no display,
// over ssh or in a service, and never opens a window.

#include <QGuiApplication>
#include <memory>

namespace pager::labels {

class GuiSession {
 public:
  GuiSession();
  ~GuiSession();
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

 private:
  std::unique_ptr<QGuiApplication> application_;
};

}  // namespace pager::labels
