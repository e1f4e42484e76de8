#pragma once
// pagerctl's side of the programming log: each pager read or written becomes one record, unless
// --no-log. Recording never changes how a run ends: a record that cannot be kept is a warning
// line on stderr, one for a pager or for a round of several programmers.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommonOptions.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"
#include "link/TransferJob.h"
#include "log/ProgrammingLog.h"
#include "log/TransferRecord.h"

namespace pager::cli {

class TransferRecorder {
 public:
  explicit TransferRecorder(const CommonOptions& common) : common_(common) {}

  // The log, opened at its first use, so that a run that transfers nothing leaves none behind;
  // nothing with --no-log. Safe from any thread.
  ProgrammingLog* log();

  // Records the pager with `identity` (address 1 to 8, serial number) and `image`, transferred on
  // the programmer in `port` and ended with `outcome`, with what became of its `backup` before a
  // WRITE (LogRecord::backup), and the `pool` its identity came from, which finishes it
  // (transferRecord). Empty when recorded, else the warning that says where the record went instead.
  std::string record(TransferKind kind, std::string_view outcome, const std::string& port,
                     const PagerSettings& identity, const ConfigImage& image, const std::string& source,
                     const std::string& backup = {}, const std::string& pool = {}, bool headerBegun = false);

 private:
  const CommonOptions& common_;
  std::mutex mutex_;
  std::unique_ptr<ProgrammingLog> log_;
};

// Prints the programming log's warnings of one pager, or of one round of several programmers, on
// stderr: each different one once, so that a log that fails for every pager of a round says so
// once.
void warnAboutLog(const std::vector<std::string>& warnings);

}  // namespace pager::cli
