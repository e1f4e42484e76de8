#pragma once
// pagerctl write's guard against one identity in two pagers (log/DuplicateGuard.h): no WRITE
// gives a pager an address 1 or a serial number that the programming log shows written into
// another pager, unless --allow-duplicate; with --no-log there is nothing to look in.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/TransferRecorder.h"
#include "cli/WriteSeries.h"
#include "image/PagerSettings.h"
#include "log/DuplicateGuard.h"

namespace pager::cli {

// The outcome of a pager whose serial number could not be read back for the guard.
inline constexpr std::string_view kSerialNotReadOutcome = "not written: reading its serial number failed";

class IdentityGuard {
 public:
  IdentityGuard(const WriteOptions& options, TransferRecorder& recorder)
      : active_(!options.allowDuplicate), recorder_(recorder) {}

  // A run of several pagers, all of `turns`, before any programmer is opened: its pagers are not
  // there to be told apart yet, so one identity that a verified WRITE gave a pager before refuses
  // the whole run, each such identity named on stderr with its earlier record. 0 when the run may
  // start, else its exit status. A run of one pager is checked once the pager is on the programmer.
  int checkRun(const std::vector<PagerTurn>& turns, const Series& series);

  // Whether the pager about to get `identity` must be told apart from one that the log shows
  // with it: only then is its serial number needed.
  bool mustTellApart(const PagerSettings& identity);

  // The WRITE of `identity` into the pager that holds `pagerSerial` (nothing: no serial number):
  // nothing when it may go on, else its outcome, "not written: ..." and why. A pager that cannot be
  // told apart, with standard input and stderr on a terminal, is left to the technician, asked
  // about `who`.
  std::optional<std::string> refusal(const PagerSettings& identity,
                                     const std::optional<std::string>& pagerSerial, const std::string& who);

  // What the log's failures to answer have left to say since the last call (warnAboutLog).
  std::vector<std::string> takeWarnings() { return std::exchange(warnings_, {}); }

 private:
  // The log's answer for `identity`; a log that cannot answer is a warning, and no duplicate.
  DuplicateFinding find(const PagerSettings& identity, const std::optional<std::string>& pagerSerial);

  bool active_;
  TransferRecorder& recorder_;
  std::vector<std::string> warnings_;
  std::vector<std::string> unreadable_;  // why the log could not answer, each said once
};

}  // namespace pager::cli
