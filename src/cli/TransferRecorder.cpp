#include "cli/TransferRecorder.h"

#include <iostream>

#include "cli/Verb.h"
#include "link/TransferObserver.h"

namespace pager::cli {

std::string transferOutcome(TransferKind kind, TransferResult result) {
  const bool read = kind == TransferKind::read;
  switch (result) {
    case TransferResult::ok:
      return std::string(read ? kReadOkMessage : kWriteOkMessage);
    case TransferResult::checkFailed:
      return std::string(read ? kReadErrorMessage : kWriteErrorMessage);
    case TransferResult::linkFailed:
      break;
  }
  return std::string(kLinkFailureMessage);
}

void TransferRecorder::record(TransferKind kind, TransferResult result, const std::string& port,
                              const PagerSettings& identity, const ConfigImage& image,
                              const std::string& source, const std::string& backup) {
  if (common_.noLog) return;
  if (!log_) log_ = std::make_unique<ProgrammingLog>(chosenLogPath(common_));
  LogRecord record = stampedRecord();
  record.port = port;
  record.kind = kind;
  record.outcome = transferOutcome(kind, result);
  for (std::size_t i = 0; i < record.address.size(); ++i) record.address[i] = identity.address.address[i];
  record.serialNumber = identity.function.serialNumber;
  record.imageSha256 = sha256Hex(image.bytes);
  record.source = source;
  record.backup = backup;
  if (const std::string warning = log_->record(record); !warning.empty())
    std::cerr << failureLine("warning: programming log: " + warning) << std::flush;
}

}  // namespace pager::cli
