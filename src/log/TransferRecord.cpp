#include "log/TransferRecord.h"

#include "link/TransferObserver.h"

namespace pager {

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
  // Only linkFailed is meant to get here: a lost link reads the same for both directions, while
  // the other results have a read and a write message.
  return std::string(kLinkFailureMessage);
}

std::string loggedBackup(const BackupResult& backup) {
  switch (backup.outcome) {
    case BackupResult::Outcome::saved:
      return backup.file.string();
    case BackupResult::Outcome::blankPager:
      return std::string(kBlankPagerBackup);
    case BackupResult::Outcome::linkFailed:
    case BackupResult::Outcome::notSaved:
      break;
  }
  return {};
}

namespace {

LogRecord pagerRecord(TransferKind kind, std::string outcome, const std::string& port,
                      const PagerSettings& identity, const std::string& source) {
  LogRecord record = stampedRecord();
  record.port = port;
  record.kind = kind;
  record.outcome = std::move(outcome);
  for (std::size_t i = 0; i < record.address.size(); ++i) record.address[i] = identity.address.address[i];
  record.serialNumber = identity.function.serialNumber;
  record.source = source;
  return record;
}

}  // namespace

LogRecord transferRecord(TransferKind kind, std::string outcome, const std::string& port,
                         const PagerSettings& identity, const ConfigImage& image, const std::string& source,
                         const std::string& backup, const std::string& pool, bool headerBegun) {
  LogRecord record = pagerRecord(kind, std::move(outcome), port, identity, source);
  record.imageSha256 = sha256Hex(image.bytes);
  record.backup = backup;
  record.pool = pool;
  record.headerBegun = headerBegun;
  return record;
}

LogRecord pageRecord(std::string outcome, const std::string& port, const PagerSettings& identity,
                     const std::string& source) {
  return pagerRecord(TransferKind::page, std::move(outcome), port, identity, source);
}

}  // namespace pager
