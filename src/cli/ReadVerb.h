#pragma once

#include <optional>
#include <string>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct ReadOptions {
  std::string outputPath;
  std::optional<std::string> dumpPath;  // where the header page dump goes; no dump without it
};

// READs the pager on the programmer into an image file, and its header page dump into the dump
// file. Both are checked before the transfer starts and written only when the READ succeeds;
// "Read OK!!!" is printed once they are in place.
int runRead(const ReadOptions& options, const CommonOptions& common);

}  // namespace pager::cli
