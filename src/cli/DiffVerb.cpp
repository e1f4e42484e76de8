// pagerctl diff: what differs between two images.

#include <iostream>
#include <string>

#include "cli/VerbFiles.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "document/DocumentDiff.h"
#include "image/EncodeStamp.h"

namespace pager::cli {

namespace {

struct DiffOptions {
  std::string firstPath;
  std::string secondPath;
  bool ignoreStamp = false;  // B's encode stamp is taken as A's
};

struct LoadedImage {
  ConfigImage image;
  PagerSettings settings;
};

// Prints the settings and the encode stamp that differ between two images, then the byte ranges
// that differ with the region each lies in. Exit status 0 when the images are equal, 1 when not.
int runDiff(const DiffOptions& options, const CommonOptions& common) {
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  const VerbFile inputs[] = {{"A", options.firstPath}, {"B", options.secondPath}};
  if (const int status = checkVerbFiles(inputs, {}); status != exitSuccess) return status;
  LoadedImage before;
  LoadedImage after;
  for (auto [path, loaded] :
       {std::pair{&options.firstPath, &before}, std::pair{&options.secondPath, &after}}) {
    const FileResult result = loadImageInput(*path, loaded->image, loaded->settings);
    if (!result.ok) return reportFailure(result.message);
  }
  if (options.ignoreStamp) writeEncodeStamp(readEncodeStamp(before.image), after.image);
  for (const std::string& line :
       imageDifferences({before.image, before.settings}, {after.image, after.settings}, *codePage))
    std::cout << line << '\n';
  return before.image == after.image ? exitSuccess : exitDifference;
}

}  // namespace

void addDiffVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [diff, options] =
      addVerb(app, verbs, "diff",
              "print the settings, the encode stamp and the byte ranges that differ between two images\n"
              "Exit status: 0 when they are equal, 1 when not.",
              runDiff, common);
  diff->add_option("A", options->firstPath, std::string(kImageFileHelp) + " (one side only)")
      ->required()
      ->type_name("FILE");
  diff->add_option("B", options->secondPath, std::string(kImageFileHelp) + " (one side only)")
      ->required()
      ->type_name("FILE");
  diff->add_flag("--ignore-stamp", options->ignoreStamp,
                 "leave the encode stamp out: images that differ only in it are equal");
}

}  // namespace pager::cli
