/*
 * Checks the text dump of an image's header page, first the exact format and then the file written
 * from it. The format tests compare literal lines, so the file tests can rely on the same
 * formatter for their expected content.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/ReadDump.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using ::testing::HasSubstr;

// Header page holding its own offsets, behind the magic.
ConfigImage countingImage() {
  ConfigImage image;
  // The cast keeps the low eight bits, so the values start again every 256 bytes and the magic
  // alone marks the start of the image.
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(i);
  std::copy(imageMagic.begin(), imageMagic.end(), image.bytes.begin());
  return image;
}

std::string headerDump(const ConfigImage& image) { return formatPageDump(image.page(0).first<kPageSize>()); }

// An item such as "0X53," takes 5 characters, so a line is 16 * 5 + 2 = 82 with its CR and LF, and
// 16 lines make 1312.
TEST(PageDumpTest, SixteenLinesOfSixteenItemsWithCrLf) {
  const std::string text = headerDump(countingImage());

  ASSERT_EQ(text.size(), 1312u);
  EXPECT_EQ(text.substr(0, 82),
            "0X53,0X55,0X4E,0X39,0X04,0X05,0X06,0X07,0X08,0X09,0X0A,0X0B,0X0C,0X0D,0X0E,0X0F,\r\n");
  EXPECT_EQ(text.substr(82, 82),
            "0X10,0X11,0X12,0X13,0X14,0X15,0X16,0X17,0X18,0X19,0X1A,0X1B,0X1C,0X1D,0X1E,0X1F,\r\n");
  EXPECT_EQ(text.substr(15 * 82),
            "0XF0,0XF1,0XF2,0XF3,0XF4,0XF5,0XF6,0XF7,0XF8,0XF9,0XFA,0XFB,0XFC,0XFD,0XFE,0XFF,\r\n");
}

class ReadDumpTest : public testing::TempFolder {};

// The old file has 5000 bytes against the dump's 1312, so a leftover tail would show.
TEST_F(ReadDumpTest, WritesTheHeaderPageDumpOverAnOldOne) {
  const auto dumpPath = folder() / "ReadData.TXT";
  writeBytes(dumpPath, std::vector<std::uint8_t>(5000, 'x'));

  ASSERT_TRUE(writeReadDump(countingImage(), folder()).ok);

  const auto bytes = readBytes(dumpPath);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), headerDump(countingImage()));
  EXPECT_EQ(entries(), std::vector<std::string>{"ReadData.TXT"});
}

TEST_F(ReadDumpTest, MissingFolderIsReported) {
  const FileResult result = writeReadDump(countingImage(), folder() / "gone");

  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, HasSubstr((folder() / "gone" / "ReadData.TXT").string()));
}

}  // namespace
}  // namespace pager
