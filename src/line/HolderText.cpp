#include "line/HolderText.h"

namespace pager {

namespace {

// "address 1 100", "serial number 0000000001", or both.
std::string sharedParts(const HolderFacts& facts) {
  std::string what;
  if (facts.address1) what = "address 1 " + std::to_string(*facts.address1);
  if (facts.serialNumber)
    what += (what.empty() ? "" : " and ") + std::string("serial number ") + *facts.serialNumber;
  return what;
}

}  // namespace

HolderFacts holderFacts(const IdentityHolder& holder, const Identity& asked, bool toldApart) {
  HolderFacts facts;
  if (asked.address1 != 0 && holder.identity.address1 == asked.address1) facts.address1 = asked.address1;
  if (!asked.serialNumber.empty() && holder.identity.serialNumber == asked.serialNumber)
    facts.serialNumber = asked.serialNumber;
  facts.state = holder.state;
  facts.station = holder.station;
  facts.since = holder.time;
  facts.anotherPager = toldApart;
  // Its serial number tells it apart, unless it is the one just named.
  if (toldApart && !facts.serialNumber) facts.holderSerial = holder.identity.serialNumber;
  facts.earlier = holder.record;
  return facts;
}

std::string holderDescription(const HolderFacts& facts) {
  const bool both = facts.address1 && facts.serialNumber;
  const std::string what = sharedParts(facts);
  if (facts.state == IdentityHolder::State::reserved)
    return what + (both ? " are" : " is") + " being written into a pager at " + facts.station + " since " +
           facts.since;
  std::string pager = facts.anotherPager ? "another pager" : "a pager";
  if (facts.holderSerial) pager += " (serial number " + *facts.holderSerial + ")";
  const std::string verb =
      facts.state == IdentityHolder::State::spoiled ? " half-written into " : " written into ";
  std::string text = what + (both ? " were" : " was") + verb + pager;
  if (!facts.earlier) return text;
  const LogRecord& earlier = *facts.earlier;
  text += " on " + earlier.time + " by " + earlier.user + " on " + earlier.host;
  if (!earlier.source.empty()) text += ", from " + earlier.source;
  return text;
}

std::string holderDescription(const IdentityHolder& holder, const Identity& asked, bool toldApart) {
  return holderDescription(holderFacts(holder, asked, toldApart));
}

}  // namespace pager
