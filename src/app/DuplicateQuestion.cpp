#include "app/DuplicateQuestion.h"

#include <QStringList>

#include "app/Captions.h"
#include "app/HolderWords.h"

namespace pager {

QString duplicateQuestion(const DuplicateQuestion& question, bool chinese) {
  // A pager without a serial number cannot be told from the pagers that hold its identity.
  const bool toldApart = question.pagerSerial && !question.pagerSerial->empty();
  const QString holders = holdersWords(question.holders, question.turn.identity(), toldApart, chinese);
  QStringList lines{windowText("identityWritten", chinese).arg(holders)};
  if (!toldApart) lines << windowText("pagerWithoutSerial", chinese);
  lines << windowText("writeAnyway", chinese);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pager
