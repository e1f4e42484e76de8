#include "labels/GuiSession.h"

namespace pager::labels {

namespace {
// QGuiApplication keeps a reference to its arguments for its whole life.
int argumentCount = 3;
char programName[] = "pagerctl";
char platformOption[] = "-platform";
char platformName[] = "offscreen";
char* arguments[] = {programName, platformOption, platformName, nullptr};

QtMessageHandler previousHandler = nullptr;

// What Qt says of its surroundings as it starts (no XDG_RUNTIME_DIR, no system bus) is nothing a
// verb's user can act on, and would pass for the verb's own messages.
void quietStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) previousHandler(type, context, message);
}
}  // namespace

GuiSession::GuiSession() {
  if (QGuiApplication::instance() != nullptr) return;
  previousHandler = qInstallMessageHandler(quietStart);
  application_ = std::make_unique<QGuiApplication>(argumentCount, arguments);
}

GuiSession::~GuiSession() {
  if (application_) qInstallMessageHandler(previousHandler);
}

}  // namespace pager::labels
