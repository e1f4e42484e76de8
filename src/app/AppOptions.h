#pragma once
// The command line of pagerprog.

#include <QString>
#include <QStringList>
#include <filesystem>

namespace pager {

struct AppOptions {
  bool simulator = false;                 // the simulated programmer instead of USB
  std::filesystem::path simulatorMemory;  // where the simulated pager keeps its memory; empty: nowhere
  QString screenshotsFolder;              // render every tab into this folder and end
  bool exitWhenShown = false;             // end as soon as the window has been painted once
  QString error;                          // not empty when the command line is wrong
  bool errorIsUsage = false;              // the error is in the options' form: the help follows it
};

// `arguments` without the program name and without Qt's own options; --help and --version are
// answered before this, without a display. A --simulator=FILE the simulated pager cannot use
// (checkMemoryFile) is an error "--simulator=FILE: <reason>", found before any window opens.
AppOptions parseAppOptions(const QStringList& arguments);

QString appHelpText();

}  // namespace pager
