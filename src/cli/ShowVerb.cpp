#include "cli/ShowVerb.h"

#include <iostream>

#include "cli/DocumentWriter.h"
#include "cli/Verb.h"
#include "cli/VerbFiles.h"

namespace pager::cli {

int runShow(const ShowOptions& options, const CommonOptions& common) {
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  ConfigImage image;
  PagerSettings settings;
  const FileResult loaded = loadImageInput(options.imagePath, image, settings);
  if (!loaded.ok) return reportFailure(loaded.message);
  std::cout << settingsDocumentText(settings, readEncodeStamp(image), *codePage, options.textForm);
  return exitSuccess;
}

}  // namespace pager::cli
