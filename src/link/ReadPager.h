#pragma once

#include "link/TransferJob.h"

namespace pager {

// READ: every page of the pager into the image, in device address order. An image that starts
// with "SUN9" is dumped to ReadData.TXT (when the job names a folder for it), decoded into the
// settings and shown ("Read OK!!!"); any other ends with "Read Error!!!" and decodes nothing. A
// packet failure leaves the pages read so far in the image, undecoded, and the progress where it
// stopped.
TransferResult readPager(TransferJob& job);

}  // namespace pager
