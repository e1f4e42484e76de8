// dump prints pages in the READ dump's format; diff, end to end, names the settings, the stamp
// and the bytes that differ (its lines are tested in process in tests/document).

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "PagerctlTest.h"
#include "files/ReadDump.h"

namespace pager::testing {
namespace {

using Json = nlohmann::ordered_json;

// In page p, byte j comes out as (7 * j + p) mod 256: the factor 7 steps through a page, and i /
// 256 shifts each page by one. Byte 0 of page 1 is 256 * 7 + 1 = 1793, stored as 1, where page 0
// starts with 0. The 92 pages therefore all differ, and a page printed twice or out of order shows
// up in the comparison.
ConfigImage patternImage() {
  ConfigImage image;
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return image;
}

// The offset counts bytes, not pages, so the second page is at kPageSize. The fixed-size
// first<kPageSize>() hands the formatter exactly one page.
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
  // The expected text comes from formatPageDump, so the literal length and prefix pin the format
  // independently of it: 256 values of five characters ("0X00,") make 1280, which leaves 32 for
  // the line ends.
  EXPECT_EQ(dumped.out.size(), 1312u);
  EXPECT_TRUE(dumped.out.starts_with("0X00,0X07,0X0E,"));
}

TEST_F(DumpTest, AllPrintsEveryPageWithOneBlankLineBetween) {
  const ConfigImage image = patternImage();
  writeImage("image.sav", image);
  std::string expected;
  for (std::size_t offset = 0; offset < kImageSize; offset += kPageSize) {
    // The separator goes before each page but the first, so nothing trails the last one: 92 pages
    // have 91 separators, as the size below counts.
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

// The stamp is not ignored here, so the empty output also shows that the two builds carry the same
// stamp.
TEST_F(DiffTest, EqualImagesPrintNothingAndExitZero) {
  build({{"function", {{"language", 2}}}}, "a.sav");
  build({{"function", {{"language", 2}}}}, "b.sav");
  const PagerctlRun compared = run({"diff", "@a.sav", "@b.sav"});
  EXPECT_EQ(compared.status, 0);
  EXPECT_EQ(compared.out, "");
  EXPECT_EQ(compared.err, "");
}

// One row of the table: the arguments that follow "diff", with the exit status and the exact
// standard output they must give. Status 0 means equal and 1 means different.
struct StampDiff {
  const char* name;
  std::vector<std::string> options;
  int status;
  std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StampDiff; a failure then shows the row's name instead of its raw bytes.
void PrintTo(const StampDiff& c, std::ostream* out) { *out << c.name; }

std::vector<StampDiff> stampDiffs() {
  // The 0 is what the empty document of a.sav gives, the 2 comes from c.sav. The stamps of those
  // two differ as well, yet no stamp line may appear in this row.
  const std::string language = "function.language: 0 -> 2\nbyte 0x000A in headerPage\n";
  // The flag stands after the images in one row and before them in the other, so both positions
  // are exercised.
  return {
      {"IgnoreStampMakesThemEqual", {"@a.sav", "@b.sav", "--ignore-stamp"}, 0, ""},
      {"IgnoreStampStillNamesTheSettings", {"--ignore-stamp", "@a.sav", "@c.sav"}, 1, language},
  };
}

class StampDiffTest : public PagerctlTest, public ::testing::WithParamInterface<StampDiff> {};

// a.sav and b.sav differ only in their stamps, c.sav in its stamp and its language.
TEST_P(StampDiffTest, ComparesTheStampUnlessIgnored) {
  writeText("doc.json", "{}");
  writeText("english.json", R"({"function": {"language": 2}})");
  // std::tuple deduces const char* for every literal, whatever its length, so the three elements
  // share one type and can form the list the loop runs over.
  for (const auto& [document, image, stamp] : {std::tuple{"doc.json", "a.sav", "2026-03-07T14:05"},
                                               std::tuple{"doc.json", "b.sav", "2027-03-07T14:06"},
                                               std::tuple{"english.json", "c.sav", "2027-03-07T14:06"}}) {
    // A failed build ends the test here; diff would otherwise complain of a missing image and hide
    // the cause.
    ASSERT_EQ(
        run({"build", std::string("@") + document, "-o", std::string("@") + image, "--stamp", stamp}).status,
        0);
  }
  std::vector<std::string> arguments{"diff"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const PagerctlRun compared = run(arguments);
  EXPECT_EQ(compared.status, GetParam().status);
  EXPECT_EQ(compared.out, GetParam().out);
  EXPECT_EQ(compared.err, "");
}

// The row's name becomes the last part of the test's name, so it must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stamps, StampDiffTest, ::testing::ValuesIn(stampDiffs()),
                         [](const auto& info) { return std::string(info.param.name); });

// WRITE encodes the image again, with the time of the WRITE in its stamp: what READ gives back
// differs from the file in the stamp alone.
TEST_F(DiffTest, ReadBackDiffersFromTheWrittenImageInTheStampAlone) {
  // Both runs below name the same flash file; it carries the pager's contents from the write to
  // the read.
  const std::string simulator = "--simulator=" + path("pager.flash");
  // The fixed stamp of 2001 cannot match the time of the WRITE, so the stamps are sure to differ.
  ASSERT_EQ(run({"build", PAGERPROG_SOURCE_DIR "/examples/english-pager.json", "-o", "@written.sav",
                 "--stamp", "2001-02-03T04:05"})
                .status,
            0);
  const PagerctlRun written = run({"write", "@written.sav", simulator, "-q"});
  ASSERT_EQ(written.status, 0) << written.err;
  const PagerctlRun read = run({"read", "-o", "@read.sav", simulator, "-q"});
  ASSERT_EQ(read.status, 0) << read.err;

  const PagerctlRun ignoringStamp = run({"diff", "--ignore-stamp", "@written.sav", "@read.sav"});
  EXPECT_EQ(ignoringStamp.status, 0);
  EXPECT_EQ(ignoringStamp.out, "");

  const PagerctlRun compared = run({"diff", "@written.sav", "@read.sav"});
  EXPECT_EQ(compared.status, 1);
  std::istringstream lines(compared.out);
  std::string line;
  // The stamp's setting line must come first. Its new value depends on the clock, so only the part
  // up to the opening quote is compared. Each line after it must name a byte in the stamp: one
  // such as "byte 0x000A in headerPage" would fail the loop.
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_TRUE(line.starts_with("stamp: \"2001-02-03T04:05\" -> \"")) << line;
  while (std::getline(lines, line)) EXPECT_NE(line.find(" in stamp"), std::string::npos) << line;
}

TEST_F(DiffTest, MissingImageIsBadInput) {
  // The first image exists, so the error can only concern the second. Status 2 keeps unreadable
  // input apart from status 1, which reports a difference.
  build(Json::object(), "a.sav");
  const PagerctlRun compared = run({"diff", "@a.sav", "@absent.sav"});
  EXPECT_EQ(compared.status, 2);
  EXPECT_EQ(compared.err,
            "pagerctl: Cannot read \"" + path("absent.sav") + "\": No such file or directory\n");
  EXPECT_EQ(compared.out, "");
}

}  // namespace
}  // namespace pager::testing
