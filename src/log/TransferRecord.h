#pragma once
// The record of one pager read or written, as both faces make it: pagerctl for every pager of a
// run, the window for each READ and WRITE.

#include <string>

#include "image/ConfigImage.h"
#include "image/PagerSettings.h"
#include "link/PagerBackup.h"
#include "link/TransferJob.h"
#include "log/ProgrammingLog.h"

namespace pager {

// The system's message for a transfer that ended with `result`.
std::string transferOutcome(TransferKind kind, TransferResult result);

// What the log keeps of a pager's backup before its WRITE: the file, or kBlankPagerBackup for a
// pager that held nothing; nothing for a backup that failed, as the pager is then left untouched.
std::string loggedBackup(const BackupResult& backup);

// A record of now, on this host by this user, of the pager with `identity` (address 1 to 8, serial
// number) and `image`, transferred on the programmer in `port` ("" when the library cannot tell)
// and ended with `outcome` (transferOutcome, or what else ended it); `source` is the image file or
// manifest row the settings came from, `backup` what became of the pager's backup before a WRITE
// (LogRecord::backup). A WRITE's identity taken from `pool` goes back to it, is kept as written or
// as spoiled when `headerBegun` (TransferJob::headerBegun), as the log records it.
LogRecord transferRecord(TransferKind kind, std::string outcome, const std::string& port,
                         const PagerSettings& identity, const ConfigImage& image, const std::string& source,
                         const std::string& backup = {}, const std::string& pool = {},
                         bool headerBegun = false);

// The record of a test page sent after its WRITE to the pager with `identity` on the programmer in
// `port`: `outcome` says that it was sent, to which addresses and where (never that it was heard).
// It holds no image and no identity.
LogRecord pageRecord(std::string outcome, const std::string& port, const PagerSettings& identity,
                     const std::string& source);

}  // namespace pager
