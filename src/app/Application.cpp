#include "app/Application.h"

#include <QEvent>
#include <QTimer>
#include <cstdio>

#include "app/AppOptions.h"
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "app/Screenshots.h"
#include "app/SingleInstance.h"
#include "image/LocalTime.h"
#include "link/DeviceLibrary.h"
#include "link/DeviceLibraryFactory.h"
#include "link/Pauses.h"

namespace pager {

namespace {

// Ends the window as EXIT would, once it has been painted for the first time.
class ExitWhenShown final : public QObject {
 public:
  explicit ExitWhenShown(MainWindow& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, &window_, [this] { window_.accept(); });
    }
    return false;
  }

 private:
  MainWindow& window_;
  bool done_ = false;
};

std::unique_ptr<DeviceLibrary> deviceLibrary(const AppOptions& options) {
  return makeDeviceLibrary(options.devices).library;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("pagerprog"));
  // The window class and the Wayland app id name the desktop entry pagerprog.desktop.
  setDesktopFileName(QStringLiteral("pagerprog"));
  setWindowIcon(programIcon());
}

int Application::initInstance() {
  // Qt has taken its own options out of arguments() by now.
  const AppOptions options = parseAppOptions(arguments().mid(1));
  if (!options.error.isEmpty()) {
    // A wrong option comes with the help; a file that cannot be used is one line, as pagerctl says it.
    if (options.errorIsUsage)
      std::fprintf(stderr, "%s\n%s", qPrintable(options.error), qPrintable(appHelpText()));
    else
      std::fprintf(stderr, "pagerprog: %s\n", qPrintable(options.error));
    return 2;
  }
  if (!options.screenshotsFolder.isEmpty())
    return renderScreenshots(*deviceLibrary(options), options.screenshotsFolder);
  SingleInstance instance;
  if (!instance.acquire()) {
    showAlreadyRunning();
    return 1;
  }
  return runWindow(*deviceLibrary(options), options);
}

int Application::runWindow(DeviceLibrary& library, const AppOptions& options) {
  const SystemLocalTime localTime;
  const auto pauses = makeTransferPauses(options.devices.simulator);
  MainWindow window(library, localTime, *pauses, std::filesystem::current_path(), options.log);
  // The source a line supervisor's launcher sets for an order is refused at start, never ignored.
  if (const QString refused = window.chooseStartSource(options.pool, options.manifest, options.encoding);
      !refused.isEmpty()) {
    std::fprintf(stderr, "pagerprog: %s\n", qPrintable(refused));
    window.showMessage(refused, MessageIcon::error);
    return 2;
  }
  const bool series = options.pool.empty() && options.manifest.empty();
  if (options.exitWhenShown) new ExitWhenShown(window);
  // Once the window shows, so that a file refused is told over it, in its language; a series goes
  // on from the image it is written from, so it is offered after that image is loaded.
  if (!options.imageFile.isEmpty()) {
    QTimer::singleShot(0, &window, [&window, file = options.imageFile, series] {
      window.loadImageFrom(file);
      if (series) window.offerSeriesResume();
    });
  } else if (series) {
    window.offerSeriesResume();
  }
  window.exec();
  return 0;
}

}  // namespace pager
