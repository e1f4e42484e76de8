#pragma once

#include <string>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct ReadOptions {
  std::string outputPath;
};

// READs the pager on the programmer into an image file; written only when the READ succeeds.
int runRead(const ReadOptions& options, const CommonOptions& common);

}  // namespace pager::cli
