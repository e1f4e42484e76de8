// pagerctl build: encodes a settings document into an image file.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/SettingsProblems.h"
#include "cli/VerbFiles.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "document/DocumentReader.h"
#include "document/Stamp.h"
#include "files/TextInput.h"
#include "image/ImageCodec.h"

namespace pager::cli {

namespace {

// Matched as plain text before any parsing, so this word never reaches parseStamp; the refusal
// messages below print it from here too.
constexpr const char* kKeepStamp = "keep";

// The command-line parse fills these fields through references bound in addBuildVerb, so the
// object must stay alive and in place until runBuild has read it.
struct BuildOptions {
  std::string documentPath;
  std::string outputPath;
  std::optional<std::string> basePath;  // the image to start from; all zero without it
  // The encode stamp: YYYY-MM-DDTHH:MM, or kKeepStamp for the document's own; the local time
  // without it.
  std::optional<std::string> stamp;
};

// An empty stamp selects the system clock. That covers both a missing --stamp and --stamp keep; in
// the second case the clock's time is written first and then replaced by the document's stamp.
std::unique_ptr<LocalTimeSource> stampSource(const std::optional<LocalTime>& stamp) {
  if (stamp) return std::make_unique<FixedLocalTime>(*stamp);
  return std::make_unique<SystemLocalTime>();
}

// Every input is checked before anything is written; a refused input leaves the output file as
// it was.
int runBuild(const BuildOptions& options, const CommonOptions& common) {
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  // An empty optional compares unequal to any text, so leaving --stamp out gives false here
  // without a separate test.
  const bool keepStamp = options.stamp == kKeepStamp;
  const std::optional<LocalTime> stamp =
      options.stamp && !keepStamp ? parseStamp(*options.stamp) : std::nullopt;
  // An empty stamp has three causes, and one of them is an error: a text was given, it is not the
  // keep word, and parseStamp could not read it. With no --stamp, or with keep, the build goes on.
  if (options.stamp && !keepStamp && !stamp) {
    return reportFailure("--stamp " + *options.stamp + ": expected " + kKeepStamp + " or " + kStampFormHelp);
  }
  // The base joins the list when it was given, so that checkVerbFiles sees every input path
  // together with the output path.
  std::vector<VerbFile> inputs{{"the settings document", options.documentPath}};
  if (options.basePath) inputs.push_back({"--base", *options.basePath});
  const VerbFile output{"-o", options.outputPath};
  if (const int status = checkVerbFiles(inputs, {&output, 1}); status != exitSuccess) return status;
  if (const int status = checkImageOutput(output); status != exitSuccess) return status;
  std::string json;
  const FileResult readDocument = readTextInput(options.documentPath, json);
  if (!readDocument.ok) return reportFailure(readDocument.message);
  PagerSettings settings;
  std::optional<EncodeStamp> documentStamp;
  // The settings start out default-constructed, which is where the initial values of fields the
  // document leaves out come from. The stamp is returned apart from the settings and stays unused
  // unless --stamp keep asks for it.
  const DocumentResult document = readSettingsDocument(json, *codePage, settings, documentStamp);
  if (!document.ok) return reportFailure(options.documentPath + ": " + document.message);
  if (const int status = refuseProblems(options.documentPath, checkSettings(settings, *codePage));
      status != exitSuccess)
    return status;
  // Can be tested only after the document has been read. It also guarantees that documentStamp
  // holds a value when it is dereferenced after the encoding.
  if (keepStamp && !documentStamp) {
    return reportFailure(options.documentPath + ": stamp: missing, --stamp " + kKeepStamp + " needs one");
  }
  ConfigImage image;
  if (options.basePath) {
    const FileResult base = readImageInput(*options.basePath, image);
    if (!base.ok) return reportFailure(base.message);
  }
  // The temporary time source lives until the end of this statement, long enough for the call.
  // Encoding must come before the kept stamp is written, or the encoder's own stamp would replace
  // it.
  encodeImage(settings, image, *stampSource(stamp));
  // A kept stamp may hold bytes that are no time, as an erased pager's: it is put back as it is.
  if (keepStamp) writeEncodeStamp(*documentStamp, image);
  const FileResult saved = prepareOutput(options.outputPath).commit(image.bytes);
  if (!saved.ok) return reportFailure(saved.message);
  return exitSuccess;
}

}  // namespace

void addBuildVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [build, options] = addVerb(app, verbs, "build",
                                        "encode a settings document into an image file\n"
                                        "Fields the document leaves out take their initial values.",
                                        runBuild, common);
  build
      ->add_option(
          "SETTINGS", options->documentPath,
          "settings document (JSON); - for standard input; at most " + std::string(kTextInputLimitName))
      ->required()
      ->type_name("FILE");
  build
      ->add_option("-o,--output", options->outputPath,
                   "image file to write, never one of the inputs; - for standard output, refused when "
                   "that is a terminal (an image is binary)")
      ->required()
      ->type_name("OUT.sav");
  build
      ->add_option("--base", options->basePath,
                   std::string("image to start from (default: all zero), an ") + kImageFileHelp)
      ->type_name("IMAGE.sav");
  // The value stays text here because it may be a time or the keep word; runBuild tells them
  // apart. Without the option the optional stays empty, which means the local time.
  build
      ->add_option("--stamp", options->stamp,
                   "time written in the encode stamp (default: now; the document's stamp is not used), or "
                   "keep: the document's stamp as it is")
      ->type_name("YYYY-MM-DDTHH:MM|keep");
}

}  // namespace pager::cli
