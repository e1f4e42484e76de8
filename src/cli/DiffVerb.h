#pragma once

#include <string>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct DiffOptions {
  std::string firstPath;
  std::string secondPath;
  bool ignoreStamp = false;  // B's encode stamp is taken as A's
};

// Prints the settings and the encode stamp that differ between two images, then the byte ranges
// that differ with the region each lies in. Exit status 0 when the images are equal, 1 when not.
int runDiff(const DiffOptions& options, const CommonOptions& common);

}  // namespace pager::cli
