#include "cli/TransferRecorder.h"

#include <algorithm>
#include <iostream>

#include "cli/Verb.h"
#include "image/ImageCodec.h"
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

ProgrammingLog* TransferRecorder::log() {
  if (common_.noLog) return nullptr;
  const std::lock_guard lock(mutex_);
  if (!log_) log_ = std::make_unique<ProgrammingLog>(chosenLogPath(common_));
  return log_.get();
}

std::string TransferRecorder::record(TransferKind kind, std::string_view outcome, const std::string& port,
                                     const PagerSettings& identity, const ConfigImage& image,
                                     const std::string& source, const std::string& backup) {
  ProgrammingLog* kept = log();
  if (kept == nullptr) return {};
  LogRecord record = stampedRecord();
  record.port = port;
  record.kind = kind;
  record.outcome = outcome;
  for (std::size_t i = 0; i < record.address.size(); ++i) record.address[i] = identity.address.address[i];
  record.serialNumber = identity.function.serialNumber;
  record.imageSha256 = sha256Hex(image.bytes);
  record.source = source;
  record.backup = backup;
  return kept->record(record);
}

ConfigImage imageToWrite(PagerSettings settings, ConfigImage image, const LocalTimeSource& localTime) {
  encodeImage(settings, image, localTime);
  return image;
}

void warnAboutLog(const std::vector<std::string>& warnings) {
  std::vector<std::string> printed;
  for (const std::string& warning : warnings) {
    if (warning.empty() || std::ranges::find(printed, warning) != printed.end()) continue;
    std::cerr << failureLine("warning: programming log: " + warning) << std::flush;
    printed.push_back(warning);
  }
}

}  // namespace pager::cli
