#pragma once
// The command line of pagerprog.

#include <QString>
#include <QStringList>

#include "app/LogChoice.h"
#include "link/DeviceLibraryFactory.h"

namespace pager {

struct AppOptions {
  // USB, or --simulator[=FILE] --simulator-count N with the faults the environment asks for.
  DeviceLibraryOptions devices;
  LogChoice log;               // --log-db and --no-log; by default the user's log, recording
  QString screenshotsFolder;   // render every tab into this folder and end
  bool exitWhenShown = false;  // end as soon as the window has been painted once
  QString error;               // not empty when the command line is wrong
  bool errorIsUsage = false;   // the error is in the options' form: the help follows it
};

// `arguments` without the program name and without Qt's own options; --help and --version are
// answered before this, without a display. A --simulator=FILE the simulated pager cannot use
// (checkMemoryFile) is an error "--simulator=FILE: <reason>", and so is, in pagerctl's words, a
// PAGERCTL_SIMULATOR_FAULT with --simulator that names no fault or a port no simulated programmer
// is in; all before any window opens. --simulator-count takes 1 to 16 and needs --simulator; with
// more than one, FILE is a folder, made when missing.
// --log-db and --no-log exclude each other, as in pagerctl.
AppOptions parseAppOptions(const QStringList& arguments);

QString appHelpText();

}  // namespace pager
