/*
 * Takes a document through readSettingsDocument and, if that succeeds, checkSettings; refusals
 * returns the problems found, while built expects none and encodes the settings into an image. The
 * way back decodes an image's settings and key sets, reads its stamp and writes them as text,
 * which shown parses again. No state is kept between calls.
 */
#include "DocumentRig.h"

#include <gtest/gtest.h>

#include <optional>

#include "document/DocumentReader.h"
#include "document/DocumentWriter.h"
#include "image/EncodeStamp.h"
#include "image/ImageCodec.h"
#include "image/KeySetBlock.h"
#include "image/SettingsCheck.h"

namespace pager::testing {

namespace {

struct ReadDocument {
  PagerSettings settings;
  std::optional<EncodeStamp> stamp;
  std::vector<std::string> refusals;
};

ReadDocument read(std::string_view json, const CodePage& codePage) {
  ReadDocument document;
  const DocumentResult result = readSettingsDocument(json, codePage, document.settings, document.stamp);
  if (!result.ok) {
    document.refusals.push_back(result.message);
  } else {
    // Runs only on settings that were read completely; a reader's fault is therefore reported
    // alone.
    for (const SettingProblem& problem : checkSettings(document.settings, codePage))
      document.refusals.push_back(describeProblem(problem));
  }
  return document;
}

}  // namespace

std::vector<std::string> refusals(std::string_view json, const CodePage& codePage) {
  return read(json, codePage).refusals;
}

ConfigImage built(const Json& document, const CodePage& codePage, StampChoice stamp) {
  ReadDocument read = testing::read(document.dump(), codePage);
  EXPECT_EQ(read.refusals, std::vector<std::string>{}) << document.dump();
  ConfigImage image;
  encodeImage(read.settings, image, FixedLocalTime(stamp.time));
  // Must follow encodeImage, which stamps the image with stamp.time; the document's own stamp then
  // replaces that one.
  if (stamp.keep) {
    EXPECT_TRUE(read.stamp) << "the document has no stamp to keep";
    if (read.stamp) writeEncodeStamp(*read.stamp, image);
  }
  return image;
}

std::string shownText(const ConfigImage& image, const CodePage& codePage, TextForm form) {
  PagerSettings settings;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);
  return settingsDocumentText(settings, readEncodeStamp(image), codePage, form);
}

Json shown(const ConfigImage& image, const CodePage& codePage, TextForm form) {
  return Json::parse(shownText(image, codePage, form));
}

}  // namespace pager::testing
