#pragma once
// What the window says of a round's pagers, in its language: each pager's outcome as its card
// shows it, and the one box the round ends with, which counts the pagers written, failed and
// refused, then names each by its programmer's port and identity.

#include <QString>
#include <vector>

namespace pager {

struct PagerOutcome;
struct PagerTurn;

enum class PagerEnd { written, failed, refused };

// A pager the line refused because its programmer failed (its backup or its serial number could
// not be read) failed with it; the others it refused were never touched.
PagerEnd pagerEnd(const PagerOutcome& outcome);
// The system's own message for a WRITE ("Write OK!!!", ...), or why the pager was refused.
QString pagerOutcomeText(const PagerOutcome& outcome, bool chinese);
// The identity `turn` writes, on two lines; a pool's pager that has not taken one yet names its pool.
QString turnIdentityText(const PagerTurn& turn, bool chinese);

struct RoundSummary {
  QString text;
  bool allWritten = true;
};

RoundSummary roundSummary(const std::vector<PagerOutcome>& round, bool chinese);

}  // namespace pager
