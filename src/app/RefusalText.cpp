/*
 * Picks the caption that fits a refusal, in the window's language, and fills in the pool's name,
 * the message that came with the refusal or the words for the identity's holders.
 */
#include "app/RefusalText.h"

#include "app/Captions.h"
#include "app/HolderWords.h"
#include "line/PagerOutcome.h"

namespace pager {

QString poolRefusalText(const std::string& pool, const TakeResult& refusal, bool chinese) {
  const QString name = QString::fromStdString(pool);
  switch (refusal.outcome) {
    case TakeResult::Outcome::usedUp:
      return windowText("poolUsedUp", chinese).arg(name);
    case TakeResult::Outcome::noPool:
      return windowText("poolMissing", chinese).arg(name);
    case TakeResult::Outcome::taken:
    case TakeResult::Outcome::failed:
      break;
  }
  // Both arguments go in at once, so a "%2" within the pool's name is left as it is.
  return windowText("poolOutOfReach", chinese).arg(name, QString::fromStdString(refusal.message));
}

QString identityRefusalText(const PagerOutcome& refused, bool chinese) {
  // The refusal is read unchecked, so `refused` must carry one.
  if (refused.refusal->reason != PagerRefusal::Reason::beingWritten)
    return windowText("identityNotReserved", chinese).arg(QString::fromStdString(refused.refusal->message));
  return windowText("identityBeingWritten", chinese)
      .arg(holdersWords(refused.refusal->holders, refused.turn.identity(), true, chinese));
}

}  // namespace pager
