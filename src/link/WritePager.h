#pragma once

#include "link/TransferJob.h"

namespace pager {

// WRITE: encodes the settings into the image, then erases, programs and reads back the key-set
// sectors, the message-head sector and last the header page ('w', never erased), so a WRITE that
// stops early leaves the old header. The first page read back wrong ends it with "Write Error!!!".
// After "Write OK!!!" address 1 and the serial number advance when their increments are set.
TransferResult writePager(TransferJob& job);

}  // namespace pager
