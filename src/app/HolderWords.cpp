/*
 * Turns each holder of an identity into a phrase and joins the phrases with a semicolon,
 * full-width in Chinese. English wording comes whole from holderDescription. Chinese wording is
 * put together here from captions, chosen by the holder's state and by whether an earlier log
 * record is known.
 */
#include "app/HolderWords.h"

#include <QStringList>

#include "app/Captions.h"

namespace pager {

namespace {

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "地址1 100", "序列号0000000001", or both.
QString chineseParts(const HolderFacts& facts) {
  QStringList parts;
  if (facts.address1) parts << chineseText("holderAddress1").arg(*facts.address1);
  if (facts.serialNumber) parts << chineseText("holderSerial").arg(fromUtf8(*facts.serialNumber));
  return parts.join(chineseText("holderAnd"));
}

QString chinesePager(const HolderFacts& facts) {
  // A known serial number decides the words before anotherPager is looked at.
  if (facts.holderSerial) return chineseText("holderAnotherPagerSerial").arg(fromUtf8(*facts.holderSerial));
  return chineseText(facts.anotherPager ? "holderAnotherPager" : "holderAPager");
}

QString chineseWords(const HolderFacts& facts) {
  const QString what = chineseParts(facts);
  // A reservation is told by station and time alone, so it returns before the pager or an earlier
  // record matters.
  if (facts.state == IdentityHolder::State::reserved)
    return chineseText("holderReserved").arg(what, fromUtf8(facts.station), fromUtf8(facts.since));
  const bool half = facts.state == IdentityHolder::State::spoiled;
  if (!facts.earlier)
    return chineseText(half ? "holderHalfWritten" : "holderWritten").arg(what, chinesePager(facts));
  const LogRecord& earlier = *facts.earlier;
  // All five values go in with one arg call, so a "%2" inside a user or host name is not taken for
  // a place to fill.
  QString text = chineseText(half ? "holderHalfWrittenBy" : "holderWrittenBy")
                     .arg(what, fromUtf8(earlier.time), fromUtf8(earlier.user), fromUtf8(earlier.host),
                          chinesePager(facts));
  if (!earlier.source.empty()) text += chineseText("holderFrom").arg(fromUtf8(earlier.source));
  return text;
}

}  // namespace

QString holderWords(const HolderFacts& facts, bool chinese) {
  return chinese ? chineseWords(facts) : fromUtf8(holderDescription(facts));
}

QString holdersWords(const std::vector<IdentityHolder>& holders, const Identity& asked, bool toldApart,
                     bool chinese) {
  QStringList words;
  for (const IdentityHolder& holder : holders)
    words << holderWords(holderFacts(holder, asked, toldApart), chinese);
  return words.join(chinese ? QStringLiteral("；") : QStringLiteral("; "));
}

}  // namespace pager
