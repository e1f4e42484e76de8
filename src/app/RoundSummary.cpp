/*
 * Sorts a round's pagers into written, failed and refused and puts each into words. The counts and
 * the lists of the summary both go through pagerEnd, so they agree. The reason on a line is the
 * pagerOutcomeText of that pager, which words a refusal if there is one and the result of the
 * WRITE otherwise.
 */
#include "app/RoundSummary.h"

#include <QStringList>
#include <algorithm>

#include "app/Captions.h"
#include "app/RefusalText.h"
#include "line/PagerOutcome.h"
#include "link/TransferObserver.h"

namespace pager {

namespace {

// The view's length is passed along, as a string_view need not end in a null. These messages read
// the same in either language.
QString systemMessage(std::string_view message) {
  return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
}

QString refusalText(const PagerOutcome& outcome, bool chinese) {
  const PagerRefusal& refusal = *outcome.refusal;
  switch (refusal.reason) {
    case PagerRefusal::Reason::backupLinkFailed:
    case PagerRefusal::Reason::serialNotRead:
      return systemMessage(kLinkFailureMessage);
    case PagerRefusal::Reason::backupNotSaved:
      return windowText("backupNotSaved", chinese).arg(QString::fromStdString(refusal.message));
    case PagerRefusal::Reason::poolGaveNone:
      return poolRefusalText(outcome.turn.pool, refusal.take, chinese);
    case PagerRefusal::Reason::beingWritten:
    case PagerRefusal::Reason::reservationFailed:
      return identityRefusalText(outcome, chinese);
    case PagerRefusal::Reason::held:
      break;
  }
  return windowText("stationHeld", chinese);
}

// "1-2: address 1 1234567, serial number 0000000001: why", one line.
QString pagerLine(const PagerOutcome& outcome, bool chinese, bool withWhy) {
  // While the turn still awaits its identity, the line names the pool and identity() is not asked.
  const QString port = QString::fromStdString(outcome.port);
  QString line =
      outcome.turn.awaitsIdentity
          ? windowText("stationPoolPager", chinese).arg(port, QString::fromStdString(outcome.turn.pool))
          : windowText("stationPager", chinese)
                .arg(port)
                .arg(outcome.turn.identity().address1)
                .arg(QString::fromStdString(outcome.turn.identity().serialNumber));
  if (withWhy) {
    // A reason may run over several lines, so its line breaks become spaces here to keep one line
    // per pager.
    line += (chinese ? QStringLiteral("：") : QStringLiteral(": ")) +
            pagerOutcomeText(outcome, chinese).replace(QLatin1Char('\n'), QLatin1Char(' '));
  }
  return line;
}

}  // namespace

PagerEnd pagerEnd(const PagerOutcome& outcome) {
  // The order matters: the refusal is read unchecked below, so a pager neither written nor tried
  // must have one.
  if (outcome.written()) return PagerEnd::written;
  if (outcome.tried()) return PagerEnd::failed;
  const PagerRefusal::Reason reason = outcome.refusal->reason;
  const bool programmerFailed =
      reason == PagerRefusal::Reason::backupLinkFailed || reason == PagerRefusal::Reason::serialNotRead;
  return programmerFailed ? PagerEnd::failed : PagerEnd::refused;
}

QString pagerOutcomeText(const PagerOutcome& outcome, bool chinese) {
  // The refusal comes first, as `result` holds some value for a refused pager too.
  if (outcome.refusal) return refusalText(outcome, chinese);
  switch (outcome.result) {
    case TransferResult::ok:
      return systemMessage(kWriteOkMessage);
    case TransferResult::checkFailed:
      return systemMessage(kWriteErrorMessage);
    case TransferResult::linkFailed:
      break;
  }
  return systemMessage(kLinkFailureMessage);
}

QString turnIdentityText(const PagerTurn& turn, bool chinese) {
  if (turn.awaitsIdentity)
    return windowText("stationFromPool", chinese).arg(QString::fromStdString(turn.pool));
  return windowText("stationIdentity", chinese)
      .arg(turn.identity().address1)
      .arg(QString::fromStdString(turn.identity().serialNumber));
}

// With four pagers of which the third failed, the counts are 3, 1 and 0, two lists follow and
// allWritten is false. An empty round gives three zeros, no list and allWritten true, as 0 equals
// 0.
RoundSummary roundSummary(const std::vector<PagerOutcome>& round, bool chinese) {
  const auto count = [&](PagerEnd end) {
    return std::ranges::count_if(round, [end](const PagerOutcome& pager) { return pagerEnd(pager) == end; });
  };
  QStringList lines{windowText("stationSummary", chinese)
                        .arg(count(PagerEnd::written))
                        .arg(count(PagerEnd::failed))
                        .arg(count(PagerEnd::refused))};
  const struct {
    PagerEnd end;
    const char* heading;
  } groups[] = {{PagerEnd::written, "stationWrittenList"},
                {PagerEnd::failed, "stationFailedList"},
                {PagerEnd::refused, "stationRefusedList"}};
  for (const auto& group : groups) {
    if (count(group.end) == 0) continue;
    // The empty string puts a blank line before the heading.
    lines << QString() << windowText(group.heading, chinese);
    for (const PagerOutcome& pager : round)
      if (pagerEnd(pager) == group.end) lines << pagerLine(pager, chinese, group.end != PagerEnd::written);
  }
  // The cast makes the size signed like the count, so the comparison does not mix signs.
  return {lines.join(QLatin1Char('\n')),
          count(PagerEnd::written) == static_cast<std::ptrdiff_t>(round.size())};
}

}  // namespace pager
