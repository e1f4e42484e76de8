// dump prints pages in the READ dump's format; diff names the settings and bytes that differ.

#include <gtest/gtest.h>

#include "PagerctlTest.h"
#include "files/ReadDump.h"

namespace pager::testing {
namespace {

using Json = nlohmann::ordered_json;

ConfigImage patternImage() {
  ConfigImage image;
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return image;
}

std::string pageDump(const ConfigImage& image, std::size_t offset) {
  return formatPageDump(image.page(offset).first<kPageSize>());
}

using DumpTest = PagerctlTest;

TEST_F(DumpTest, PrintsTheHeaderPageInTheReadDumpFormat) {
  const ConfigImage image = patternImage();
  writeImage("image.sav", image);
  const PagerctlRun dumped = run({"dump", "@image.sav"});
  EXPECT_EQ(dumped.status, 0);
  EXPECT_EQ(dumped.out, pageDump(image, 0));
  EXPECT_EQ(dumped.out.size(), 1312u);
  EXPECT_TRUE(dumped.out.starts_with("0X00,0X07,0X0E,"));
}

TEST_F(DumpTest, AllPrintsEveryPageWithOneBlankLineBetween) {
  const ConfigImage image = patternImage();
  writeImage("image.sav", image);
  std::string expected;
  for (std::size_t offset = 0; offset < kImageSize; offset += kPageSize) {
    if (offset > 0) expected += "\r\n";
    expected += pageDump(image, offset);
  }
  const PagerctlRun dumped = run({"dump", "--all", "@image.sav"});
  EXPECT_EQ(dumped.status, 0);
  EXPECT_EQ(dumped.out, expected);
  EXPECT_EQ(dumped.out.size(), 92u * 1312u + 91u * 2u);
}

TEST_F(DumpTest, MissingImageIsBadInput) {
  const PagerctlRun dumped = run({"dump", "@absent.sav"});
  EXPECT_EQ(dumped.status, 2);
  EXPECT_EQ(dumped.err, "pagerctl: Cannot read \"" + path("absent.sav") + "\": No such file or directory\n");
  EXPECT_EQ(dumped.out, "");
}

using DiffTest = PagerctlTest;

TEST_F(DiffTest, EqualImagesPrintNothingAndExitZero) {
  build({{"function", {{"language", 2}}}}, "a.sav");
  build({{"function", {{"language", 2}}}}, "b.sav");
  const PagerctlRun compared = run({"diff", "@a.sav", "@b.sav"});
  EXPECT_EQ(compared.status, 0);
  EXPECT_EQ(compared.out, "");
  EXPECT_EQ(compared.err, "");
}

TEST_F(DiffTest, NamesEachDifferingSettingThenTheByteRanges) {
  build({{"function", {{"language", 0}}}, {"keySets", keySetsWith(2, 7, {{"id", "12AB"}})}}, "a.sav");
  build({{"function", {{"language", 2}, {"logoText", {{"hex", "81"}}}}}}, "b.sav");
  const PagerctlRun compared = run({"diff", "@a.sav", "@b.sav"});
  EXPECT_EQ(compared.status, 1);
  EXPECT_EQ(compared.out,
            "function.language: 0 -> 2\n"
            "function.logoText: \"                    \" -> "
            "{\"hex\":\"8120202020202020202020202020202020202020\"}\n"
            "keySets[2][7].id: \"12AB\" -> \"0000\"\n"
            "byte 0x000A in headerPage\n"
            "byte 0x0031 in headerPage\n"
            "bytes 0x1670-0x1673 in keySetIdArea (4 bytes)\n");
}

TEST_F(DiffTest, ImagesDifferingOnlyInTheStampShowNoSetting) {
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@a.sav", "--stamp", "2026-03-07T14:05"}).status, 0);
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@b.sav", "--stamp", "2027-03-07T14:06"}).status, 0);
  const PagerctlRun compared = run({"diff", "@a.sav", "@b.sav"});
  EXPECT_EQ(compared.status, 1);
  EXPECT_EQ(compared.out, "byte 0x00B1 in headerPage\nbyte 0x00B5 in headerPage\n");
}

TEST_F(DiffTest, ByteRangesAreCutWhereARegionEnds) {
  ConfigImage a;
  ConfigImage b;
  for (std::size_t i = 0xF0; i < 0x110; ++i) b[i] = 0x20;
  b[kImageSize - 1] = 1;
  writeImage("a.sav", a);
  writeImage("b.sav", b);
  const PagerctlRun compared = run({"diff", "@a.sav", "@b.sav"});
  EXPECT_EQ(compared.status, 1);
  EXPECT_TRUE(
      compared.out.ends_with("bytes 0x00F0-0x00FF in headerPage (16 bytes)\n"
                             "bytes 0x0100-0x010F in messageHeadArea (16 bytes)\n"
                             "byte 0x5BFF in keySetNameArea\n"))
      << compared.out;
}

TEST_F(DiffTest, MissingImageIsBadInput) {
  build(Json::object(), "a.sav");
  const PagerctlRun compared = run({"diff", "@a.sav", "@absent.sav"});
  EXPECT_EQ(compared.status, 2);
  EXPECT_EQ(compared.err,
            "pagerctl: Cannot read \"" + path("absent.sav") + "\": No such file or directory\n");
  EXPECT_EQ(compared.out, "");
}

}  // namespace
}  // namespace pager::testing
