#include "line/HolderText.h"

namespace pager {

namespace {

// "address 1 100", "serial number 0000000001", or both: what `holder` shares with `asked`.
std::string sharedParts(const IdentityHolder& holder, const Identity& asked, bool& both, bool& serial) {
  const bool address = asked.address1 != 0 && holder.identity.address1 == asked.address1;
  serial = !asked.serialNumber.empty() && holder.identity.serialNumber == asked.serialNumber;
  both = address && serial;
  std::string what;
  if (address) what = "address 1 " + std::to_string(asked.address1);
  if (serial) what += (what.empty() ? "" : " and ") + std::string("serial number ") + asked.serialNumber;
  return what;
}

}  // namespace

std::string holderDescription(const IdentityHolder& holder, const Identity& asked, bool toldApart) {
  bool both = false;
  bool serial = false;
  const std::string what = sharedParts(holder, asked, both, serial);
  if (holder.state == IdentityHolder::State::reserved)
    return what + (both ? " are" : " is") + " being written into a pager at " + holder.station + " since " +
           holder.time;
  std::string pager = "a pager";
  if (toldApart) {
    pager = "another pager";
    // Its serial number tells it apart, unless it is the one just named.
    if (!serial) pager += " (serial number " + holder.identity.serialNumber + ")";
  }
  const std::string verb =
      holder.state == IdentityHolder::State::spoiled ? " half-written into " : " written into ";
  std::string text = what + (both ? " were" : " was") + verb + pager;
  if (!holder.record) return text;
  const LogRecord& earlier = *holder.record;
  text += " on " + earlier.time + " by " + earlier.user + " on " + earlier.host;
  if (!earlier.source.empty()) text += ", from " + earlier.source;
  return text;
}

}  // namespace pager
