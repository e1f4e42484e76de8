#pragma once

#include <string>

#include "cli/CommonOptions.h"
#include "cli/SettingsDocument.h"

namespace pager::cli {

struct ShowOptions {
  std::string imagePath;
  TextForm textForm = TextForm::automatic;
};

// Loads an image of exactly the image's size, from a file or standard input, and prints its
// settings document, with its encode stamp, on stdout.
int runShow(const ShowOptions& options, const CommonOptions& common);

}  // namespace pager::cli
