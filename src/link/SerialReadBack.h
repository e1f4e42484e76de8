#pragma once
// What the pager on the programmer holds as its serial number, read back before a WRITE: the
// guard against one identity in two pagers tells this pager from another by it.

#include <optional>
#include <string>

#include "image/ConfigImage.h"
#include "link/TransferJob.h"

namespace pager {

struct SerialReadBack {
  bool linkFailed = false;  // a packet failed; the programmer has been closed and the link's observer told
  // Nothing when the pager holds no serial number to be told apart by: no configuration ("SUN9"
  // missing), or a configuration whose serial number is empty.
  std::optional<std::string> serialNumber;
};

// READs the header page alone, over the job's link and pauses; the job's image, settings and
// observer are left alone, so whoever watches sees nothing of it but a link failure.
SerialReadBack readBackSerialNumber(TransferJob& job);

// The serial number an image read from a pager holds, by the same rule.
std::optional<std::string> heldSerialNumber(const ConfigImage& image);

}  // namespace pager
