#include "cli/TransferRecorder.h"

#include <iostream>

#include "cli/Verb.h"
#include "log/TransferRecord.h"

namespace pager::cli {

void TransferRecorder::record(TransferKind kind, TransferResult result, const std::string& port,
                              const PagerSettings& identity, const ConfigImage& image,
                              const std::string& source) {
  if (common_.noLog) return;
  if (!log_) log_ = std::make_unique<ProgrammingLog>(chosenLogPath(common_));
  const LogRecord record = transferRecord(kind, result, port, identity, image, source);
  if (const std::string warning = log_->record(record); !warning.empty())
    std::cerr << failureLine("warning: programming log: " + warning) << std::flush;
}

}  // namespace pager::cli
