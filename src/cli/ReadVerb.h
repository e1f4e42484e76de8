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
// "Read OK!!!" is printed once they are in place. A pager whose image does not begin with "SUN9"
// fails the READ's verification: after "Read Error!!!" one line says it holds no configuration.
int runRead(const ReadOptions& options, const CommonOptions& common);

}  // namespace pager::cli
