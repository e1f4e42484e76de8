#pragma once

#include <optional>
#include <string>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct BuildOptions {
  std::string documentPath;
  std::string outputPath;
  std::optional<std::string> basePath;  // the image to start from; all zero without it
  // The encode stamp: YYYY-MM-DDTHH:MM, or kKeepStamp for the document's own; the local time
  // without it.
  std::optional<std::string> stamp;
};

inline constexpr const char* kKeepStamp = "keep";

// Encodes a settings document into an image file. Every input is checked before anything is
// written; a refused input leaves the output file as it was.
int runBuild(const BuildOptions& options, const CommonOptions& common);

}  // namespace pager::cli
