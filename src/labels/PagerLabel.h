#pragma once
// One pager's label, drawn from the record of its WRITE: address 1 large, the serial number, the
// pool or manifest row its settings came from, the date, a QR code of its identity (identityCode)
// on the right and a Code 128 of its serial number along the bottom.

#include <string>

#include "labels/LabelText.h"
#include "labels/PageOutput.h"
#include "log/ProgrammingLog.h"

namespace pager::labels {

// Draws the label into `areaMm` of the output's page, `marginMm` inside its edges; empty when drawn, else why
// not (a serial number that Code 128 cannot hold).
std::string paintPagerLabel(PageOutput& output, const QRectF& areaMm, const LogRecord& record,
                            LabelLanguage language, double marginMm);

}  // namespace pager::labels
