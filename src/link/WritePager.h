#pragma once

#include "link/TransferJob.h"

namespace pager {

// WRITE: encodes the settings into the image, then erases, programs and reads back the key-set
// sectors, the message-head sector and last the header page ('w', never erased), so a WRITE that
// stops early leaves the old header. The first page read back wrong ends it with "Write Error!!!".
// After "Write OK!!!" address 1 and the serial number advance when their increments are set.
// Callers refuse to start it on settings with an identityOverflow.
TransferResult writePager(TransferJob& job);

// An identity no pager can take: address 1 above the last receive address (SettingsFields.h), a
// serial number of more than ten digits. The increments carry past these limits instead of
// wrapping round to 0, so the pager after the last address or serial number of a series is
// refused before it is touched, and no two pagers of a series get the same identity.
struct IdentityOverflow {
  bool address = false;
  bool serialNumber = false;
  explicit operator bool() const { return address || serialNumber; }
};
IdentityOverflow identityOverflow(const PagerSettings& settings);

// The identity of the pager after this one in a series: address 1 advanced by `addressStep` when
// its increment is set, the serial number by one when its increment is set. Past the last ones
// they make an identityOverflow.
void advanceIdentity(PagerSettings& settings, std::uint32_t addressStep);

}  // namespace pager
