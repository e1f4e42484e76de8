#include "cli/BuildVerb.h"

#include <memory>
#include <vector>

#include "cli/DocumentReader.h"
#include "cli/SettingsProblems.h"
#include "cli/Stamp.h"
#include "cli/Verb.h"
#include "cli/VerbFiles.h"
#include "image/ImageCodec.h"

namespace pager::cli {

namespace {

std::unique_ptr<LocalTimeSource> stampSource(const std::optional<LocalTime>& stamp) {
  if (stamp) return std::make_unique<FixedLocalTime>(*stamp);
  return std::make_unique<SystemLocalTime>();
}

}  // namespace

int runBuild(const BuildOptions& options, const CommonOptions& common) {
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  const bool keepStamp = options.stamp == kKeepStamp;
  const std::optional<LocalTime> stamp =
      options.stamp && !keepStamp ? parseStamp(*options.stamp) : std::nullopt;
  if (options.stamp && !keepStamp && !stamp) {
    return reportFailure("--stamp " + *options.stamp + ": expected " + kKeepStamp + " or " + kStampFormHelp);
  }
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
  const DocumentResult document = readSettingsDocument(json, *codePage, settings, documentStamp);
  if (!document.ok) return reportFailure(options.documentPath + ": " + document.message);
  if (const int status = refuseProblems(options.documentPath, checkSettings(settings, *codePage));
      status != exitSuccess)
    return status;
  if (keepStamp && !documentStamp) {
    return reportFailure(options.documentPath + ": stamp: missing, --stamp " + kKeepStamp + " needs one");
  }
  ConfigImage image;
  if (options.basePath) {
    const FileResult base = readImageInput(*options.basePath, image);
    if (!base.ok) return reportFailure(base.message);
  }
  encodeImage(settings, image, *stampSource(stamp));
  // A kept stamp may hold bytes that are no time, as an erased pager's: it is put back as it is.
  if (keepStamp) writeEncodeStamp(*documentStamp, image);
  const FileResult saved = prepareOutput(options.outputPath).commit(image.bytes);
  if (!saved.ok) return reportFailure(saved.message);
  return exitSuccess;
}

}  // namespace pager::cli
