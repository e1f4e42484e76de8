/*
 * Checks writeWav on real files under folder(): the exact bytes of a small file, what replacing a
 * file does to its length and mode, and which paths are refused with what message. The expected
 * values are worked out by hand, not read back through a WAV parser. Two of the tests also list
 * the folder at the end, so a leftover working file would fail them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "paging/WavFile.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class WavFileTest : public testing::TempFolder {};

TEST_F(WavFileTest, TheFileIsA16BitMonoPcmHeaderAndTheSamplesLittleEndian) {
  const std::vector<std::int16_t> samples{1, -2, 0x1234};
  const std::filesystem::path wav = folder() / "page.wav";
  ASSERT_TRUE(writeWav(wav, samples, 22050).ok);
  // The size after RIFF counts what follows it: 36 more header bytes and 3 samples of 2 bytes make
  // 42.
  const std::vector<std::uint8_t> expected{
      'R',  'I',  'F', 'F', 42, 0, 0,  0, 'W', 'A', 'V',  'E',  'f',  'm',
      't',  ' ',  16,  0,   0,  0, 1,  0, 1,   0,  // PCM, one channel
      0x22, 0x56, 0,   0,                          // 22050 samples a second
      0x44, 0xAC, 0,   0,   2,  0, 16, 0,          // 44100 bytes a second, 2 a sample, 16 bits
      'd',  'a',  't', 'a', 6,  0, 0,  0, 1,   0,   0xFE, 0xFF, 0x34, 0x12};
  EXPECT_EQ(readBytes(wav), expected);
  EXPECT_THAT(entries(), ElementsAre("page.wav"));
}

TEST_F(WavFileTest, AnExistingFileIsReplacedWholeAndKeepsItsMode) {
  const std::filesystem::path wav = folder() / "page.wav";
  // Longer than its replacement, so old bytes left at the end would show in the size.
  writeBytes(wav, std::vector<std::uint8_t>(5000, 7));
  ::chmod(wav.c_str(), 0640);
  ASSERT_TRUE(writeWav(wav, std::vector<std::int16_t>(10, 3), 8000).ok);
  // 44 header bytes and 10 samples of 2 bytes.
  EXPECT_EQ(readBytes(wav).size(), 64u);
  struct stat status {};
  ::stat(wav.c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(WavFileTest, NothingButARegularFileIsWrittenAndTheRefusalNamesIt) {
  const std::filesystem::path fifo = folder() / "pipe.wav";
  // Nobody reads this pipe: a plain blocking open for writing would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::filesystem::path path;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/null", "not a regular file"},
      {fifo, "not a regular file"},
      {folder(), "a folder, not a WAV file"},
      {folder() / "missing" / "page.wav", "No such file or directory"},
  };
  for (const Case& c : cases) {
    const FileResult result = writeWav(c.path, std::vector<std::int16_t>(4, 1), 8000);
    EXPECT_FALSE(result.ok) << c.path;
    EXPECT_THAT(result.message, HasSubstr(c.path.string()));
    EXPECT_THAT(result.message, HasSubstr(c.reason));
  }
  EXPECT_THAT(entries(), ElementsAre("pipe.wav"));
}

}  // namespace
}  // namespace pager
