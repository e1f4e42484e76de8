#pragma once
// Why the line left a pager untouched, in the window's language: the pool gave it no identity, or
// the log would not, or could not, reserve its identity.

#include <QString>
#include <string>

namespace pager {

struct PagerOutcome;
struct TakeResult;

QString poolRefusalText(const std::string& pool, const TakeResult& refusal, bool chinese);
// `refused` ended beingWritten or reservationFailed.
QString identityRefusalText(const PagerOutcome& refused, bool chinese);

}  // namespace pager
