#pragma once
// The pager's own image kept before a WRITE replaces it: a READ into an image of its own, saved as
// FOLDER/<serial number>-<YYYYMMDD-HHMMSS>.sav, the pager's serial number and the local time.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "link/TransferJob.h"

namespace pager {

struct BackupResult {
  enum class Outcome {
    saved,       // in `file`
    blankPager,  // the pager holds no configuration ("SUN9" missing): nothing to keep
    linkFailed,  // a packet failed; the programmer has been closed and the observer told
    notSaved,    // the READ went well but the file could not be written: `message` says why
  };
  Outcome outcome = Outcome::notSaved;
  std::filesystem::path file;
  std::string message;
  // What the READ found as the pager's serial number (heldSerialNumber), so that the WRITE's guard
  // against duplicate identities need not read the pager again.
  std::optional<std::string> pagerSerial;
};

// READs the pager on the job's link, with its observer and pauses (the job's image and settings
// stay as they are), and saves what it holds in `folder`, named for the time `now`; a name taken
// already gets "-2", "-3", ... The observer sees the progress and a link failure, but neither
// "Read OK!!!" nor "Read Error!!!": the WRITE that follows has the last word.
BackupResult backUpPager(TransferJob& job, const std::filesystem::path& folder,
                         std::chrono::system_clock::time_point now);

// "0000012345-20261218-041503.sav": a serial number that is no run of digits gives "no-serial".
std::string backupFileName(const std::string& serialNumber, std::chrono::system_clock::time_point now);

}  // namespace pager
