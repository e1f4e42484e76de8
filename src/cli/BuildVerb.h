#pragma once

#include <optional>
#include <string>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct BuildOptions {
  std::string documentPath;
  std::string outputPath;
  std::optional<std::string> basePath;  // the image to start from; all zero without it
  std::optional<std::string> stamp;     // YYYY-MM-DDTHH:MM for the encode stamp; the local time without it
};

// Encodes a settings document into an image file. Every input is checked before anything is
// written; a refused input leaves the output file as it was.
int runBuild(const BuildOptions& options, const CommonOptions& common);

}  // namespace pager::cli
