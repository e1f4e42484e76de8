#pragma once

#include "cli/CommonOptions.h"

namespace pager::cli {

struct ProbeOptions {};

// Lists the devices the library reports with their serial strings and opens the programmer
// among them: 0 when it opens, 3 when it is missing or cannot be opened.
int runProbe(const ProbeOptions& options, const CommonOptions& common);

}  // namespace pager::cli
