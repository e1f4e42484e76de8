#pragma once
// What the window says of its source of identities, in its language: the caption's part that
// names it, and why a manifest's row was not written.

#include <QString>

#include "app/StationSource.h"
#include "line/PagerOutcome.h"

namespace pager {

// " – manifest order-17.csv, row 3 of 40", " – pool order-17"; nothing for the pages' series.
QString stationCaption(const StationSource& station, bool chinese);

// Why the pager of `outcome` was not written; nothing when it was.
QString rowReason(const PagerOutcome& outcome, bool chinese);

}  // namespace pager
