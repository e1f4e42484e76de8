// pagerctl show: an image's settings document.

#include <iostream>
#include <string>

#include "cli/VerbFiles.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "document/DocumentWriter.h"

namespace pager::cli {

namespace {

struct ShowOptions {
  std::string imagePath;
  TextForm textForm = TextForm::automatic;
};

// Loads an image of exactly the image's size, from a file or standard input, and prints its
// settings document, with its encode stamp, on stdout.
int runShow(const ShowOptions& options, const CommonOptions& common) {
  // The code page is settled before the image is opened, so an empty result ends the verb without
  // reading standard input.
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  ConfigImage image;
  PagerSettings settings;
  const FileResult loaded = loadImageInput(options.imagePath, image, settings);
  if (!loaded.ok) return reportFailure(loaded.message);
  // The encode stamp is read from the raw image and the rest comes from the decoded settings,
  // which is why the load fills both.
  std::cout << settingsDocumentText(settings, readEncodeStamp(image), *codePage, options.textForm);
  return exitSuccess;
}

}  // namespace

void addShowVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  // The run closure stored in `verbs` shares ownership of these options, so the fields bound below
  // stay valid after this function returns.
  const auto [show, options] = addVerb(
      app, verbs, "show", "print the settings and the encode stamp of an image as a settings document (JSON)",
      runShow, common);
  show->add_option("IMAGE", options->imagePath, kImageFileHelp)->required()->type_name("FILE");
  // Anything but "hex" would become automatic here; the validator below is what keeps other words
  // out.
  show->add_option_function<std::string>(
          "--text",
          [form = &options->textForm](const std::string& text) {
            *form = text == "hex" ? TextForm::hex : TextForm::automatic;
          },
          "auto: texts as strings where the bytes are text in the code page; hex: every text as {\"hex\": "
          "...}")
      ->check(CLI::Validator(
          [](const std::string& text) {
            // CLI11 takes an empty string as acceptance and any other as the error text. The
            // comparison is exact, so "HEX" is refused.
            return text == "auto" || text == "hex" ? std::string()
                                                   : "expected auto or hex, found \"" + text + "\"";
          },
          ""))
      ->type_name("auto|hex");
}

}  // namespace pager::cli
