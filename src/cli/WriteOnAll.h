#pragma once
// pagerctl write --all-programmers: a series on every programmer attached at once.

#include "cli/CommonOptions.h"
#include "cli/WriteSeries.h"

namespace pager::cli {

// Opens every programmer attached, in port order, and WRITEs the series in rounds of one pager on
// each, all at once, waiting for Enter between rounds. One counter hands out the identities in
// programmer order, so no two pagers get the same one and none is passed over. A pager that fails
// is reported with its programmer and identity, and how to write it again, while the others finish
// theirs; the series then ends after that round, with the command that goes on. Returns the exit
// status, as the series on one programmer does.
int runWriteOnAll(const WriteOptions& options, const CommonOptions& common);

}  // namespace pager::cli
