#pragma once
// pagerctl write --pool: each pager takes its address 1 and serial number from the pool just
// before its WRITE, and gives them back when it is not written after all.

#include <optional>
#include <string>
#include <string_view>

#include "cli/TransferRecorder.h"
#include "cli/WriteSeries.h"

namespace pager::cli {

// The pagers after one whose record could not reach the log: the station stops taking identities.
inline constexpr std::string_view kPoolOutOfReachOutcome =
    "not written: the programming log is out of reach, so the pool gives no identity";

// Takes the next identity of `pool` into the settings of `turn`, for the pager on the programmer in
// `port`. Nothing when taken; else the pager's outcome, "not written: " and why (the pool used up,
// the log out of reach), the settings untouched.
std::optional<std::string> takeFromPool(TransferRecorder& recorder, const std::string& pool,
                                        const std::string& port, PagerTurn& turn);

// The pager of `turn` is not written after all (`outcome`): the record of it gives the identity it
// took back to its pool; nothing is recorded for a pager that took none. Empty when recorded, else
// the log's warning.
std::string giveBack(TransferRecorder& recorder, const std::string& outcome, const std::string& port,
                     const PagerTurn& turn, const ConfigImage& image, const std::string& source,
                     const std::string& backup);

}  // namespace pager::cli
