#include "app/DuplicateQuestion.h"

#include <QStringList>

#include "app/Captions.h"
#include "line/HolderText.h"

namespace pager {

QString duplicateQuestion(const DuplicateQuestion& question, bool chinese) {
  // A pager without a serial number cannot be told from the pagers that hold its identity.
  const bool toldApart = question.pagerSerial && !question.pagerSerial->empty();
  QStringList holders;
  for (const IdentityHolder& holder : question.holders)
    holders << QString::fromStdString(holderDescription(holder, question.turn.identity(), toldApart));
  QStringList lines{windowText("identityWritten", chinese).arg(holders.join(QStringLiteral("; ")))};
  if (!toldApart) lines << windowText("pagerWithoutSerial", chinese);
  lines << windowText("writeAnyway", chinese);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pager
