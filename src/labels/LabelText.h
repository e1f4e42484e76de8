#pragma once
// What a pager's label says, in the window's language, and what its QR code holds.

#include <QFont>
#include <QString>
#include <string>

#include "labeljobs/LabelStyle.h"
#include "log/ProgrammingLog.h"

namespace pager::labels {

// The identity a scanner reads back: "PAGER;A=<address 1>;S=<serial number>;H=<SHA-256 of the
// image, lower-case hex>". ';' and '=' appear in none of the three, so a reader splits on them.
std::string identityCode(const LogRecord& record);

struct LabelCaptions {
  QString address, serial, pool, source, date;
};
// "Address", "Serial", "Pool", "Source", "Date", or their Chinese.
const LabelCaptions& labelCaptions(LabelLanguage language);

// The label's font, `pixels` high: one that Debian ships with the Chinese glyphs, so that a label
// in Chinese shows its captions and not boxes.
QFont labelFont(LabelLanguage language, int pixels, bool bold = false);

}  // namespace pager::labels
