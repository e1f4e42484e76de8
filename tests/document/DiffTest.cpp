// What diff names between two images: the settings and the stamp in the document's words, then
// the bytes, each run within one region.

#include <gtest/gtest.h>

#include "DocumentRig.h"
#include "document/DocumentDiff.h"
#include "image/ImageCodec.h"
#include "image/KeySetBlock.h"
#include "support/KeySetRows.h"

namespace pager::testing {
namespace {

// Decodes both images first, because imageDifferences takes each image together with its settings:
// the settings give the lines in words, the images the byte ranges. The lines are joined so that
// one comparison covers their order too.
std::string differences(const ConfigImage& before, const ConfigImage& after) {
  PagerSettings beforeSettings;
  PagerSettings afterSettings;
  // The pairs hold pointers, so decoding fills the two variables above and not copies of them.
  for (auto [image, settings] : {std::pair{&before, &beforeSettings}, std::pair{&after, &afterSettings}}) {
    decodeSettings(*image, *settings);
    decodeKeySets(*image, settings->keySets);
  }
  std::string lines;
  for (const std::string& line :
       imageDifferences({before, beforeSettings}, {after, afterSettings}, CodePage()))
    lines += line + '\n';
  return lines;
}

TEST(DiffTest, EqualImagesHaveNoDifference) {
  const Json english = {{"function", {{"language", 2}}}};
  EXPECT_EQ(differences(built(english), built(english)), "");
}

TEST(DiffTest, NamesEachDifferingSettingThenTheByteRanges) {
  const ConfigImage a =
      built({{"function", {{"language", 0}}}, {"keySets", keySetsWith(2, 7, {{"id", "12AB"}})}});
  // A lone 0x81 is half a character in CP936, so the logo is shown as hex, padded with spaces to
  // 20 bytes. Only its first byte differs from the blank logo, hence the single byte 0x0031.
  const ConfigImage b = built({{"function", {{"language", 2}, {"logoText", {{"hex", "81"}}}}}});
  EXPECT_EQ(differences(a, b),
            "function.language: 0 -> 2\n"
            "function.logoText: \"                    \" -> "
            "{\"hex\":\"8120202020202020202020202020202020202020\"}\n"
            "keySets[2][7].id: \"12AB\" -> \"0000\"\n"
            "byte 0x000A in headerPage\n"
            "byte 0x0031 in headerPage\n"
            "bytes 0x1670-0x1673 in keySetIdArea (4 bytes)\n");
}

// a and b differ only in their stamps, c in its stamp and its language.
TEST(DiffTest, NamesTheStampBeforeTheSettingsAndItsBytesWithTheOthers) {
  // Only the year and the minute differ from the default stamp. Their bytes are not neighbours, so
  // they make two lines.
  const StampChoice later{{2027, 3, 7, 14, 6}};
  const ConfigImage a = built(Json::object());
  const ConfigImage b = built(Json::object(), CodePage(), later);
  const ConfigImage c = built({{"function", {{"language", 2}}}}, CodePage(), later);
  const std::string stamp = "stamp: \"2026-03-07T14:05\" -> \"2027-03-07T14:06\"\n";
  const std::string stampBytes = "byte 0x00B1 in stamp\nbyte 0x00B5 in stamp\n";
  EXPECT_EQ(differences(a, b), stamp + stampBytes);
  EXPECT_EQ(differences(a, c),
            stamp + "function.language: 0 -> 2\n" + "byte 0x000A in headerPage\n" + stampBytes);
}

TEST(DiffTest, ByteRangesAreCutWhereARegionEnds) {
  ConfigImage a;
  ConfigImage b;
  // Eleven bytes reaching over both ends of the stamp: 2 before it, 7 in it, 2 after it.
  for (std::size_t i = 0xAE; i < 0xB9; ++i) b[i] = 0x20;
  for (std::size_t i = 0xF0; i < 0x110; ++i) b[i] = 0x20;
  // The last byte of the image, so a run that ends with the image must be reported too.
  b[kImageSize - 1] = 1;
  // Only the end is compared, because settings lines decoded from these bytes come first.
  const std::string lines = differences(a, b);
  EXPECT_TRUE(
      lines.ends_with("bytes 0x00AE-0x00AF in headerPage (2 bytes)\n"
                      "bytes 0x00B0-0x00B6 in stamp (7 bytes)\n"
                      "bytes 0x00B7-0x00B8 in headerPage (2 bytes)\n"
                      "bytes 0x00F0-0x00FF in headerPage (16 bytes)\n"
                      "bytes 0x0100-0x010F in messageHeadArea (16 bytes)\n"
                      "byte 0x5BFF in keySetNameArea\n"))
      << lines;
}

}  // namespace
}  // namespace pager::testing
