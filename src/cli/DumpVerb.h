#pragma once

#include <string>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct DumpOptions {
  std::string imagePath;
  bool allPages = false;  // every page instead of the header page alone
};

// Prints pages of an image in the format of the dump a READ writes.
int runDump(const DumpOptions& options, const CommonOptions& common);

}  // namespace pager::cli
