#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "link/sim/PagerFlash.h"

namespace pager {
namespace {

ProgrammerPacket command(Command letter, std::uint32_t address) {
  ProgrammerPacket p{};
  p[0] = static_cast<std::uint8_t>(letter);
  p[1] = kCommandMarker;
  p[2] = static_cast<std::uint8_t>(address >> 16);
  p[3] = static_cast<std::uint8_t>(address >> 8);
  p[4] = static_cast<std::uint8_t>(address);
  return p;
}

// Sends a page program ('f' or 'w') with `page` as its eight chunks; true when the last chunk
// completed it.
bool program(PagerFlash& flash, Command letter, std::uint32_t address,
             const std::vector<std::uint8_t>& page) {
  flash.receive(command(letter, address));
  bool completed = false;
  for (std::size_t n = 0; n < kChunksPerPage; ++n) {
    ProgrammerPacket chunk{};
    chunk[0] = static_cast<std::uint8_t>(letter);
    chunk[1] = static_cast<std::uint8_t>(kChunkMarker + n);
    std::copy_n(page.begin() + static_cast<std::ptrdiff_t>(n * kChunkSize), kChunkSize, chunk.begin() + 2);
    completed = flash.receive(chunk);
  }
  return completed;
}

std::vector<std::uint8_t> readBack(PagerFlash& flash, std::uint32_t address) {
  flash.receive(command(Command::readPage, address));
  std::vector<std::uint8_t> page;
  for (std::size_t n = 0; n < kChunksPerPage; ++n) {
    EXPECT_TRUE(flash.hasReply());
    const ProgrammerPacket reply = flash.takeReply();
    EXPECT_EQ(reply[1], kChunkMarker + n);
    page.insert(page.end(), reply.begin() + 2, reply.end());
  }
  EXPECT_FALSE(flash.hasReply());
  return page;
}

std::vector<std::uint8_t> pattern(std::uint8_t start) {
  std::vector<std::uint8_t> page(kPageSize);
  std::iota(page.begin(), page.end(), start);
  return page;
}

TEST(PagerFlash, StartsErased) {
  PagerFlash flash;
  EXPECT_EQ(readBack(flash, 0x088100), std::vector<std::uint8_t>(kPageSize, 0xFF));
}

TEST(PagerFlash, ProgramsAnErasedPageAndReadsItBack) {
  PagerFlash flash;
  EXPECT_TRUE(program(flash, Command::programPage, 0x081300, pattern(7)));
  EXPECT_EQ(readBack(flash, 0x081300), pattern(7));
  EXPECT_EQ(flash.at(0x081300 + 0x10), 7 + 0x10);
}

TEST(PagerFlash, ProgrammingWithoutEraseOnlyClearsBits) {
  PagerFlash flash;
  program(flash, Command::programPage, 0x088000, std::vector<std::uint8_t>(kPageSize, 0xF0));
  program(flash, Command::programPage, 0x088000, std::vector<std::uint8_t>(kPageSize, 0x3C));
  EXPECT_EQ(readBack(flash, 0x088000), std::vector<std::uint8_t>(kPageSize, 0x30));
}

TEST(PagerFlash, EraseClearsTheWholeSectorAndRepliesOnce) {
  PagerFlash flash;
  program(flash, Command::programPage, 0x089000, pattern(0));
  program(flash, Command::programPage, 0x089F00, pattern(0));
  program(flash, Command::programPage, 0x08A000, pattern(0));
  EXPECT_TRUE(flash.receive(command(Command::eraseSector, 0x089000)));
  EXPECT_TRUE(flash.hasReply());
  flash.takeReply();
  EXPECT_FALSE(flash.hasReply());
  EXPECT_EQ(flash.at(0x089001), 0xFF);
  EXPECT_EQ(flash.at(0x089FFF), 0xFF);
  EXPECT_EQ(flash.at(0x08A001), 1) << "the next sector is kept";
}

TEST(PagerFlash, HeaderWriteReplacesItsPageWithoutAnErase) {
  PagerFlash flash;
  program(flash, Command::programPage, 0x080000, std::vector<std::uint8_t>(kPageSize, 0x00));
  program(flash, Command::programPage, 0x080100, std::vector<std::uint8_t>(kPageSize, 0x00));
  EXPECT_TRUE(program(flash, Command::writeHeader, 0x080000, pattern(3)));
  EXPECT_EQ(readBack(flash, 0x080000), pattern(3));
  EXPECT_EQ(flash.at(0x080100), 0x00) << "the rest of the sector is kept";
}

TEST(PagerFlash, CorruptedReadBackInvertsOneByteOfThatPageOnly) {
  PagerFlash flash;
  program(flash, Command::programPage, 0x081300, pattern(0));
  flash.corruptReadBack(0x081300, 0x45);
  auto expected = pattern(0);
  expected[0x45] ^= 0xFF;
  EXPECT_EQ(readBack(flash, 0x081300), expected);
  EXPECT_EQ(flash.at(0x081345), 0x45) << "the memory itself is right";
  EXPECT_EQ(readBack(flash, 0x081200), std::vector<std::uint8_t>(kPageSize, 0xFF));
}

TEST(PagerFlash, ImagePagesLandAtTheirDeviceAddresses) {
  ConfigImage image;
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  PagerFlash flash;
  flash.loadImage(image);
  EXPECT_EQ(flash.at(0x081050), image[0x0150]);
  EXPECT_EQ(flash.at(0x089034), image[0x1234]);
  EXPECT_EQ(flash.at(0x088210), image[0x2B10]);
  EXPECT_EQ(flash.at(0x0A02FF), image[0x5BFF]);
  EXPECT_EQ(flash.toImage(), image);
}

class PagerFlashFile : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_ = std::filesystem::path(::testing::TempDir()) /
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override { std::filesystem::create_directories(folder_); }
};

TEST_F(PagerFlashFile, KeepsTheMemoryAcrossRuns) {
  PagerFlash first;
  program(first, Command::programPage, 0x0A0200, pattern(9));
  ASSERT_TRUE(first.saveFile(folder_ / "flash.bin"));
  EXPECT_EQ(std::filesystem::file_size(folder_ / "flash.bin"), PagerFlash::kFlashSize);
  PagerFlash second;
  ASSERT_TRUE(second.loadFile(folder_ / "flash.bin"));
  EXPECT_EQ(readBack(second, 0x0A0200), pattern(9));
}

TEST_F(PagerFlashFile, StartsFromASavImage) {
  ConfigImage image;
  image[0] = 'S';
  image[0x5BFF] = 0x42;
  {
    std::ofstream out(folder_ / "pager.sav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.bytes.data()), kImageSize);
  }
  PagerFlash flash;
  ASSERT_TRUE(flash.loadFile(folder_ / "pager.sav"));
  EXPECT_EQ(flash.toImage(), image);
  EXPECT_EQ(flash.at(0x080300), 0xFF) << "outside the image the flash is erased";
}

TEST_F(PagerFlashFile, RefusesAFileOfAnotherSizeAndKeepsItsMemory) {
  { std::ofstream(folder_ / "short.bin") << "short"; }
  PagerFlash flash;
  flash.setAt(0x080000, 0x12);
  EXPECT_FALSE(flash.loadFile(folder_ / "short.bin"));
  EXPECT_FALSE(flash.loadFile(folder_ / "missing.bin"));
  EXPECT_EQ(flash.at(0x080000), 0x12);
}

}  // namespace
}  // namespace pager
