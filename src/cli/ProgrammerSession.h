#pragma once
// The programmer as one run of pagerctl reaches it: the simulated one (--simulator[=FLASH]) or
// the USB programmer, with the link, the console observer, the pauses and the local time.

#include <memory>
#include <optional>
#include <string>

#include "cli/CommonOptions.h"
#include "cli/ConsoleObserver.h"
#include "image/LocalTime.h"
#include "link/DeviceLibraryFactory.h"
#include "link/Pauses.h"
#include "link/ProgrammerLink.h"
#include "link/TransferJob.h"

namespace pager::cli {

class ProgrammerSession {
 public:
  explicit ProgrammerSession(const CommonOptions& common);
  ~ProgrammerSession();
  ProgrammerSession(const ProgrammerSession&) = delete;
  ProgrammerSession& operator=(const ProgrammerSession&) = delete;

  DeviceLibrary& library() { return *devices_.library; }
  ProgrammerLink& link() { return link_; }
  ConsoleObserver& observer() { return observer_; }
  // A job on this programmer. Its READ leaves no ReadData.TXT: read --dump asks for the dump.
  TransferJob job(ConfigImage& image, PagerSettings& settings);

  // Opens the programmer, the one in `port` when it is not empty (exit status 0), or says on
  // stderr why it cannot and gives the status.
  int openProgrammer(const std::string& port = {});
  // 0, or, after saying why on stderr, the status of a simulator that cannot be set up as asked.
  int setupStatus() const;
  // The port of the programmer last opened, or asked to open; "" when the library cannot tell.
  std::string port();
  // Closes the programmer; `status` unless the simulated pager's memory could not be kept.
  int finish(int status);

 private:
  std::string setupProblem_;  // set while options_ is made, so declared before it
  DeviceLibraryOptions options_;
  DeviceBackend devices_;
  ConsoleObserver observer_;
  ProgrammerLink link_;
  std::unique_ptr<Pauses> pauses_;
  SystemLocalTime localTime_;
  std::optional<std::string> memoryFile_;
};

// 0 for a transfer that ended well, 1 for "Read Error!!!" or "Write Error!!!", 3 for a packet failure.
int exitStatusOf(TransferResult result);

}  // namespace pager::cli
