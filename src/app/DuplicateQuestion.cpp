/*
 * Joins two or three lines into one question: what the log found, a note on the missing serial
 * only when the verdict is unknownPager, and last whether to write anyway.
 */
#include "app/DuplicateQuestion.h"

#include <QStringList>

#include "app/Captions.h"

namespace pager {

QString duplicateQuestion(const DuplicateFinding& finding, std::uint32_t address1,
                          const std::string& serialNumber, bool chinese) {
  QStringList lines{windowText("identityWritten", chinese)
                        .arg(QString::fromStdString(duplicateDescription(finding, address1, serialNumber)))};
  if (finding.verdict == DuplicateFinding::Verdict::unknownPager)
    lines << windowText("pagerWithoutSerial", chinese);
  lines << windowText("writeAnyway", chinese);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pager
