#include "log/IdentityRows.h"

namespace pager {

std::vector<IdentityPart> identityParts(const Identity& identity) {
  std::vector<IdentityPart> parts;
  if (identity.address1 != 0) parts.push_back({"address1", std::to_string(identity.address1)});
  if (!identity.serialNumber.empty()) parts.push_back({"serial", identity.serialNumber});
  return parts;
}

IdentityHolder::State holderState(std::string_view stateName) {
  if (stateName == kReservedState) return IdentityHolder::State::reserved;
  if (stateName == identityStateName(IdentityState::spoiled)) return IdentityHolder::State::spoiled;
  return IdentityHolder::State::written;
}

void addHolder(std::vector<IdentityHolder>& holders, IdentityHolder holder) {
  for (const IdentityHolder& known : holders)
    if (known == holder) return;
  holders.push_back(std::move(holder));
}

bool isThePagerItself(const IdentityHolder& holder, const ReservationRequest& request) {
  return holder.state == IdentityHolder::State::written && holder.record && request.pagerSerial &&
         !request.pagerSerial->empty() && holder.record->serialNumber == *request.pagerSerial;
}

LogRecord releaseRecord(const LogRecord& stamp, std::int64_t id, const Identity& identity,
                        const std::string& pool, bool written) {
  LogRecord check = stamp;
  check.kind = TransferKind::write;
  check.address = {};
  check.address[0] = identity.address1;
  check.serialNumber = identity.serialNumber;
  check.pool = pool;
  check.outcome = written ? kReleasedWritten : kReleasedNotWritten;
  check.headerBegun = false;
  check.reservation = id;
  check.duplicateAllowed = false;
  return check;
}

std::string noReservationMessage(std::int64_t id) { return "no reservation " + std::to_string(id); }

std::string notOpenMessage(std::int64_t id, std::int64_t endedBy) {
  return "reservation " + std::to_string(id) + " is not open: record " + std::to_string(endedBy) +
         " ended it";
}

}  // namespace pager
