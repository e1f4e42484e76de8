#pragma once
// What both logs keep of the identities in use, alike: a row for each part of an identity (its
// address 1, its serial number) under a primary key, whose holder is a reservation or the record of
// the WRITE that left it written or spoiled.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager {

// The state of a part held by a reservation; "written" and "spoiled" are identityStateName's.
inline constexpr std::string_view kReservedState = "reserved";

struct IdentityPart {
  const char* kind;   // "address1" or "serial"
  std::string value;  // the address in decimal, or the serial number
};

// The open reservation a WRITE's record ends, and the pool its identity came from; id 0 for none.
struct EndedReservation {
  std::int64_t id = 0;
  std::string pool;
};

// The parts `identity` has: an address 1 of 0 and an empty serial number are none.
std::vector<IdentityPart> identityParts(const Identity& identity);
IdentityHolder::State holderState(std::string_view stateName);
// Adds `holder` unless it is there already: one pager holding both parts is one holder.
void addHolder(std::vector<IdentityHolder>& holders, IdentityHolder holder);
// The pager on the programmer, already written with its identity: the reservation replaces it.
bool isThePagerItself(const IdentityHolder& holder, const ReservationRequest& request);

// The record that release() keeps of reservation `id`, made of the caller's `stamp`.
LogRecord releaseRecord(const LogRecord& stamp, std::int64_t id, const Identity& identity,
                        const std::string& pool, bool written);
std::string noReservationMessage(std::int64_t id);
std::string notOpenMessage(std::int64_t id, std::int64_t endedBy);

}  // namespace pager
