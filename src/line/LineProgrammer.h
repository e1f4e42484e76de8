#pragma once
// One programmer of the line as the line drives it: the job its worker runs (its link, image,
// settings, observer and pauses, for itself alone) and the USB port it is plugged into.

#include <string>

#include "link/TransferJob.h"

namespace pager {

struct LineProgrammer {
  TransferJob* job = nullptr;
  std::string port;  // "" when the library cannot tell
};

}  // namespace pager
