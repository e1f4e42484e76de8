#pragma once

#include <string>

#include "cli/CommonOptions.h"
#include "cli/SettingsDocument.h"

namespace pager::cli {

struct ShowOptions {
  std::string imagePath;
  TextForm textForm = TextForm::automatic;
};

// Loads an image file of exactly the image's size and prints its settings document on stdout.
int runShow(const ShowOptions& options, const CommonOptions& common);

}  // namespace pager::cli
