#pragma once
// The command line of pagerprog.

#include <QString>
#include <QStringList>
#include <string>

#include "app/LogChoice.h"
#include "link/DeviceLibraryFactory.h"

namespace pager {

struct AppOptions {
  // USB, or --simulator[=FILE] --simulator-count N with the faults the environment asks for.
  DeviceLibraryOptions devices;
  LogChoice log;                 // --log-db and --no-log; by default the user's log, recording
  QString screenshotsFolder;     // render every tab into this folder and end
  bool exitWhenShown = false;    // end as soon as the window has been painted once
  QString imageFile;             // FILE: the pager image the window loads at start, as LOAD does
  // The source of the window's WRITEs at start, for an order's station: an identity pool, or an
  // order manifest in its encoding; none: the pages' series.
  std::string pool;
  std::string manifest;
  std::string encoding = "UTF-8";
  QString error;              // not empty when the command line is wrong
  bool errorIsUsage = false;  // the error is in the options' form: the help follows it
};

// `arguments` without the program name and without Qt's own options; --help and --version are
// answered before this, without a display. A --simulator=FILE the simulated pager cannot use
// (checkMemoryFile) is an error "--simulator=FILE: <reason>", and so is, in pagerctl's words, a
// PAGERCTL_SIMULATOR_FAULT with --simulator that names no fault or a port no simulated programmer
// is in; all before any window opens. --simulator-count takes 1 to 16 and needs --simulator; with
// more than one, FILE is a folder, made when missing.
// --log-db and --no-log exclude each other, as in pagerctl; so do --pool and --manifest, and
// --pool and --no-log, and --encoding needs --manifest and an encoding iconv knows, in pagerctl's
// words too.
AppOptions parseAppOptions(const QStringList& arguments);

QString appHelpText();

}  // namespace pager
