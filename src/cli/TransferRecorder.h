#pragma once
// pagerctl's side of the programming log: each pager read or written becomes one record, unless
// --no-log. Recording never changes how a run ends: a record that cannot be kept is one warning
// line on stderr.

#include <memory>
#include <string>

#include "cli/CommonOptions.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"
#include "link/TransferJob.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

class TransferRecorder {
 public:
  explicit TransferRecorder(const CommonOptions& common) : common_(common) {}

  // Records the pager with `identity` (address 1 to 8, serial number) and `image`, transferred on
  // the programmer in `port`; the log is opened at the first record, so a run that transfers
  // nothing leaves no log behind.
  void record(TransferKind kind, TransferResult result, const std::string& port,
              const PagerSettings& identity, const ConfigImage& image, const std::string& source);

 private:
  const CommonOptions& common_;
  std::unique_ptr<ProgrammingLog> log_;
};

}  // namespace pager::cli
