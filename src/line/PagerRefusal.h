#pragma once
// Why the line left a pager untouched, as the faces put it in their own words.

#include <string>
#include <vector>

#include "log/IdentityPool.h"
#include "log/ProgrammingLog.h"

namespace pager {

struct PagerRefusal {
  enum class Reason {
    backupLinkFailed,   // the READ of its backup failed: the programmer is closed
    backupNotSaved,     // the READ went well, the file could not be written: `message`
    poolGaveNone,       // the pool is used up, missing or out of reach: `take`
    serialNotRead,      // reading back its serial number, to tell it from a holder, failed
    held,               // another pager holds its identity, or it cannot be told from one: `holders`
    beingWritten,       // another station is writing a pager with its identity now: `holders`
    reservationFailed,  // the log could not be written or reached: `message`
  };
  Reason reason = Reason::held;
  std::string message;
  TakeResult take;                      // poolGaveNone
  std::vector<IdentityHolder> holders;  // held, beingWritten
  // held: the serial number the pager on the programmer holds, when it holds one; a pager without
  // one cannot be told from a holder.
  std::optional<std::string> pagerSerial;
};

}  // namespace pager
