// build's options and show's, end to end: the stamp build writes, the image it starts from, the
// code page and the text form. What the document itself holds is tested in tests/document.

#include <gtest/gtest.h>

#include <optional>

#include "PagerctlTest.h"
#include "image/EncodeStamp.h"

namespace pager::testing {
namespace {

using Json = nlohmann::ordered_json;

// Pads an expected logo text to the 20 bytes of its field, as show prints the padding too: "Café"
// is four bytes in CP1252 and needs 16 more.
std::string spaces(std::size_t count) { return std::string(count, ' '); }

using BuildShowTest = PagerctlTest;

// One build and the stamp expected from it. Where stamp is empty the time cannot be known
// beforehand, and the test does not look at shown.
struct StampCase {
  const char* name;
  Json document;
  std::vector<std::string> options;  // after the output
  std::optional<EncodeStamp> stamp;  // nothing: the local time at the build
  Json shown;                        // what show prints for it; null for the local time
};

void PrintTo(const StampCase& c, std::ostream* out) { *out << c.name; }

std::vector<StampCase> stampCases() {
  // The time 2026-03-07T14:05 between the fixed bytes 0xA5 and 0x52: 0x1A is 26, the years since
  // 2000, then month 3, day 7, hour 14 (0x0E) and minute 5.
  const EncodeStamp fixed{0xA5, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x52};
  // The year 2020 lies before the earliest year the test accepts for the local time, so a document
  // stamp used by mistake is noticed.
  const Json documentStamp = {{"stamp", "2020-01-02T03:04"}};
  return {
      {"OptionFixesTheStamp", Json::object(), {"--stamp", "2026-03-07T14:05"}, fixed, "2026-03-07T14:05"},
      {"WithoutOptionTheLocalTimeIsWritten", Json::object(), {}, std::nullopt, nullptr},
      {"DocumentStampIsNotUsedWithoutKeep", documentStamp, {}, std::nullopt, nullptr},
      {"OptionIsWrittenWhateverTheDocumentHolds",
       documentStamp,
       {"--stamp", "2026-03-07T14:05"},
       fixed,
       "2026-03-07T14:05"},
      {"KeepWritesTheDocumentsTime",
       documentStamp,
       {"--stamp", "keep"},
       EncodeStamp{0xA5, 0x14, 0x01, 0x02, 0x03, 0x04, 0x52},
       "2020-01-02T03:04"},
  };
}

class StampTest : public PagerctlTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StampTest, BuildWritesTheChosenStampAndShowPrintsIt) {
  const StampCase& c = GetParam();
  writeText("doc.json", c.document.dump());
  std::vector<std::string> arguments{"build", "@doc.json", "-o", "@out.sav"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const PagerctlRun built = run(arguments);
  // Stops here on failure, since the lines below need the image that build wrote.
  ASSERT_EQ(built.status, 0) << built.err;
  const EncodeStamp stamp = readEncodeStamp(readImage("out.sav"));
  if (c.stamp) {
    EXPECT_EQ(stamp, *c.stamp);
    EXPECT_EQ(show("out.sav").at("stamp"), c.shown);
  } else {
    // The clock gives the time, so only the fixed first and last bytes and a lower bound for the
    // year can be checked. A stamp taken from the document would hold 20 here and fail the bound
    // of 24.
    EXPECT_EQ(stamp[0], 0xA5);
    EXPECT_GE(stamp[1], 24);  // a year from 2024 on
    EXPECT_EQ(stamp[6], 0x52);
  }
}

INSTANTIATE_TEST_SUITE_P(Stamps, StampTest, ::testing::ValuesIn(stampCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildShowTest, BaseImageKeepsTheBytesTheEncoderLeaves) {
  ConfigImage base;
  // A value other than zero in the whole base, so that a byte kept from it can be told from one
  // that build left at zero. Build accepts this base although it does not begin with "SUN9".
  base.bytes.fill(0x5A);
  writeImage("base.sav", base);
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "--base", "@base.sav", "-o", "@out.sav"}).status, 0);
  const ConfigImage withBase = readImage("out.sav");
  // The same document without a base is the counterpart: the offsets below must then hold zero,
  // which proves that the 0x5A came from the base.
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@plain.sav"}).status, 0);
  const ConfigImage plain = readImage("plain.sav");
  for (const std::size_t offset :
       {std::size_t{0xB7}, std::size_t{0xFF}, keySetNameArea.offset + 31, kImageSize - 1}) {
    EXPECT_EQ(withBase[offset], 0x5A) << offset;
    EXPECT_EQ(plain[offset], 0x00) << offset;
  }
  // Without this check, a build that merely copied the base would pass.
  EXPECT_EQ(withBase[0x0A], 0x00);  // the encoder's bytes come from the document
  EXPECT_EQ(withBase.page(messageHeadArea.offset)[0], 0x00);
}

TEST_F(BuildShowTest, CodePageOptionChoosesTheTextBytes) {
  writeText("doc.json", R"({"function": {"language": 2, "logoText": "Café"}})");
  ASSERT_EQ(run({"--codepage", "CP1252", "build", "@doc.json", "-o", "@out.sav"}).status, 0);
  // The "é" is the fourth character, so the text begins at 0x31. In CP1252 it is the single byte
  // 0xE9, whereas the JSON document holds it as two bytes of UTF-8.
  EXPECT_EQ(readImage("out.sav")[0x34], 0xE9);
  EXPECT_EQ(show("out.sav", {"--codepage", "CP1252"})["function"]["logoText"], "Café" + spaces(16));
  // In the default code page the same bytes are not text.
  EXPECT_TRUE(show("out.sav")["function"]["logoText"].contains("hex"));
}

TEST_F(BuildShowTest, HexFormShowsEveryTextAsBytesAndBuildsTheSameImage) {
  const std::string example = PAGERPROG_SOURCE_DIR "/examples/chinese-pager.json";
  // Both builds fix the same stamp. With the local time, a minute passing between them would make
  // the images differ.
  ASSERT_EQ(run({"build", example, "-o", "@first.sav", "--stamp", "2026-03-07T14:05"}).status, 0);
  const PagerctlRun hex = run({"show", "@first.sav", "--text", "hex"});
  ASSERT_EQ(hex.status, 0) << hex.err;
  const Json document = Json::parse(hex.out);
  // Forty digits are 20 bytes, the whole field.
  EXPECT_EQ(document["function"]["logoText"], Json({{"hex", "BBB6D3ADCAB9D3C3CEDECFDFBAF4BDD0CFB5CDB3"}}));
  EXPECT_EQ(document["keySets"][0][0]["id"], Json({{"hex", "30313031"}}));
  // An empty text keeps the object form with an empty string, so that the document still has an
  // entry for it.
  EXPECT_EQ(document["messageHeads"]["headText"][6], Json({{"hex", ""}}));
  EXPECT_EQ(document["stamp"], "2026-03-07T14:05");  // not a text
  writeText("hex.json", hex.out);
  ASSERT_EQ(run({"build", "@hex.json", "-o", "@second.sav", "--stamp", "2026-03-07T14:05"}).status, 0);
  // Compares the whole images, so a text that lost or changed a byte on its way through hex is
  // found wherever it lies.
  EXPECT_EQ(readImage("first.sav"), readImage("second.sav"));
}

}  // namespace
}  // namespace pager::testing
