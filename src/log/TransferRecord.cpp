/*
 * Turns what came of a pager transfer into the values the log keeps. transferOutcome and
 * loggedBackup translate result codes into texts, and transferRecord puts such texts, passed in by
 * its caller, together with the pager's settings and a hash of its image. These functions only
 * build values; storing the record is left to the caller.
 */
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

LogRecord transferRecord(TransferKind kind, std::string outcome, const std::string& port,
                         const PagerSettings& identity, const ConfigImage& image, const std::string& source,
                         const std::string& backup, const std::string& pool, bool headerBegun) {
  LogRecord record = stampedRecord();
  record.port = port;
  record.kind = kind;
  record.outcome = std::move(outcome);
  // The record's own array sets the length, so the settings must hold at least as many addresses.
  for (std::size_t i = 0; i < record.address.size(); ++i) record.address[i] = identity.address.address[i];
  record.serialNumber = identity.function.serialNumber;
  // The hash covers the image bytes alone, so equal images give equal hashes whatever pager or
  // port they went through.
  record.imageSha256 = sha256Hex(image.bytes);
  record.source = source;
  record.backup = backup;
  record.pool = pool;
  record.headerBegun = headerBegun;
  return record;
}

}  // namespace pager
