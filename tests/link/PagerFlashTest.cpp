/*
 * Drives the simulated flash with packets and checks its replies, its bytes and the file that may
 * hold them. A page goes in as one command followed by its chunks and comes out as one reply per
 * chunk after a read command; `program` and `readBack` wrap these two exchanges. The first tests
 * use memory alone. Those on the PagerFlashFile fixture hand the flash a file through useFile,
 * then compare the returned FileUse, the memory and the file's own bytes, also on full disks and
 * with files that cannot be written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <numeric>
#include <vector>

#include "link/sim/PagerFlash.h"
#include "support/FileFaults.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

// The address goes out as three bytes, highest first: 0x081300 becomes 08 13 00. The rest of the
// packet stays zero.
ProgrammerPacket command(Command letter, std::uint32_t address) {
  ProgrammerPacket p{};
  p[0] = static_cast<std::uint8_t>(letter);
  p[1] = kCommandMarker;
  p[2] = static_cast<std::uint8_t>(address >> 16);
  p[3] = static_cast<std::uint8_t>(address >> 8);
  p[4] = static_cast<std::uint8_t>(address);
  return p;
}

// Sends a page program ('f' or 'w') with `page` as its eight chunks.
void program(PagerFlash& flash, Command letter, std::uint32_t address,
             const std::vector<std::uint8_t>& page) {
  // The command gives the address once; the chunks that follow carry only their number, so they
  // must come directly after it and in order.
  flash.receive(command(letter, address));
  for (std::size_t n = 0; n < kChunksPerPage; ++n) {
    ProgrammerPacket chunk{};
    chunk[0] = static_cast<std::uint8_t>(letter);
    chunk[1] = static_cast<std::uint8_t>(kChunkMarker + n);
    // The payload starts behind the letter and the chunk number. copy_n checks nothing, so `page`
    // must hold all of kChunksPerPage * kChunkSize bytes.
    std::copy_n(page.begin() + static_cast<std::ptrdiff_t>(n * kChunkSize), kChunkSize, chunk.begin() + 2);
    flash.receive(chunk);
  }
}

// One read command queues the replies for the whole page. They must arrive numbered in order, and
// none may be left afterwards, or the next reader would take a stale one. EXPECT is used because
// ASSERT cannot leave a function that returns a value.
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

// Each byte is one more than the last and wraps after 0xFF: pattern(7) holds 7 + i at offset i and
// reaches 0x00 at offset 0xF9. A shifted or swapped chunk therefore shows.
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
  program(flash, Command::programPage, 0x081300, pattern(7));
  EXPECT_EQ(readBack(flash, 0x081300), pattern(7));
  // at() reads the memory by device address without any packets, so it confirms the place
  // independently of the read command.
  EXPECT_EQ(flash.at(0x081300 + 0x10), 7 + 0x10);
}

TEST(PagerFlash, ProgrammingWithoutEraseOnlyClearsBits) {
  PagerFlash flash;
  program(flash, Command::programPage, 0x088000, std::vector<std::uint8_t>(kPageSize, 0xF0));
  // Programming can turn ones into zeros but not back, so the result is the AND of both pages:
  // 0xF0 & 0x3C = 0x30.
  program(flash, Command::programPage, 0x088000, std::vector<std::uint8_t>(kPageSize, 0x3C));
  EXPECT_EQ(readBack(flash, 0x088000), std::vector<std::uint8_t>(kPageSize, 0x30));
}

TEST(PagerFlash, EraseClearsTheWholeSectorAndRepliesOnce) {
  PagerFlash flash;
  program(flash, Command::programPage, 0x089000, pattern(0));
  program(flash, Command::programPage, 0x089F00, pattern(0));
  program(flash, Command::programPage, 0x08A000, pattern(0));
  flash.receive(command(Command::eraseSector, 0x089000));
  EXPECT_TRUE(flash.hasReply());
  // The single reply is taken away first, so that a second one would be noticed.
  flash.takeReply();
  EXPECT_FALSE(flash.hasReply());
  EXPECT_EQ(flash.at(0x089001), 0xFF);
  EXPECT_EQ(flash.at(0x089FFF), 0xFF);
  // The page in the next sector was programmed with pattern(0), whose byte at offset 1 is 1.
  EXPECT_EQ(flash.at(0x08A001), 1) << "the next sector is kept";
}

TEST(PagerFlash, HeaderWriteReplacesItsPageWithoutAnErase) {
  PagerFlash flash;
  program(flash, Command::programPage, 0x080000, std::vector<std::uint8_t>(kPageSize, 0x00));
  program(flash, Command::programPage, 0x080100, std::vector<std::uint8_t>(kPageSize, 0x00));
  // Both pages are all zeros by now, and plain programming could not set a bit in them; pattern(3)
  // can come back only if the header write replaces the page.
  program(flash, Command::writeHeader, 0x080000, pattern(3));
  EXPECT_EQ(readBack(flash, 0x080000), pattern(3));
  EXPECT_EQ(flash.at(0x080100), 0x00) << "the rest of the sector is kept";
}

TEST(PagerFlash, CorruptedReadBackInvertsOneByteOfThatPageOnly) {
  PagerFlash flash;
  program(flash, Command::programPage, 0x081300, pattern(0));
  flash.corruptReadBack(0x081300, 0x45);
  auto expected = pattern(0);
  // The byte at offset 0x45 is 0x45 in pattern(0), so the corrupted reply shows 0xBA.
  expected[0x45] ^= 0xFF;
  EXPECT_EQ(readBack(flash, 0x081300), expected);
  EXPECT_EQ(flash.at(0x081345), 0x45) << "the memory itself is right";
  EXPECT_EQ(readBack(flash, 0x081200), std::vector<std::uint8_t>(kPageSize, 0xFF));
}

TEST(PagerFlash, ImagePagesLandAtTheirDeviceAddresses) {
  ConfigImage image;
  // i * 7 alone repeats every 256 bytes; adding i / 256 makes each 256-byte stretch of the image
  // different, so a page that lands in the wrong place is noticed.
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  PagerFlash flash;
  flash.loadImage(image);
  // The image does not lie in the flash as one piece or in its own order: offset 0x1234 goes to
  // 0x089034, while the later 0x2B10 goes to the lower 0x088210. toImage must gather the pieces
  // back in image order.
  EXPECT_EQ(flash.at(0x081050), image[0x0150]);
  EXPECT_EQ(flash.at(0x089034), image[0x1234]);
  EXPECT_EQ(flash.at(0x088210), image[0x2B10]);
  EXPECT_EQ(flash.at(0x0A02FF), image[0x5BFF]);
  EXPECT_EQ(flash.toImage(), image);
}

using FileUse = PagerFlash::FileUse;

class PagerFlashFile : public testing::TempFolder {
 protected:
  // Returns the path so that making the file can be nested in the call that uses it.
  static std::filesystem::path writeEmpty(const std::filesystem::path& file) {
    writeBytes(file, {});
    return file;
  }
  // The bytes of a memory file at `deviceAddress`, one page long.
  static std::vector<std::uint8_t> filePage(const std::filesystem::path& file, std::uint32_t deviceAddress) {
    const auto bytes = readBytes(file);
    // The file begins with the byte at kFlashBase, so address 0x0A0200 is found at offset 0x20200.
    // The file must be long enough to hold the whole page.
    const auto start = bytes.begin() + (deviceAddress - PagerFlash::kFlashBase);
    return {start, start + kPageSize};
  }
};

TEST_F(PagerFlashFile, AMemoryFileHoldsEveryChangeAtOnce) {
  const auto file = folder() / "flash.bin";
  PagerFlash first;
  // Set before any file is in use, to show that a newly made file takes over what the memory
  // already holds.
  first.setAt(0x080000, 0x12);
  ASSERT_EQ(first.useFile(file), FileUse::kept);
  const auto made = readBytes(file);
  ASSERT_EQ(made.size(), PagerFlash::kFlashSize);
  EXPECT_EQ(made[0], 0x12) << "a missing file is made holding the memory as it was";

  program(first, Command::programPage, 0x0A0200, pattern(9));
  EXPECT_EQ(filePage(file, 0x0A0200), pattern(9)) << "in the file with nothing saved";

  PagerFlash second;
  ASSERT_EQ(second.useFile(file), FileUse::kept);
  EXPECT_EQ(readBack(second, 0x0A0200), pattern(9));
  // The second flash erases while the first still has the file in use, so the first must see the
  // change without reading the file again.
  second.receive(command(Command::eraseSector, 0x0A0000));
  EXPECT_EQ(first.at(0x0A0200), 0xFF) << "both hold the same file";
}

TEST_F(PagerFlashFile, StartsFromASavImageAndOnlyReadsIt) {
  const auto file = folder() / "pager.sav";
  std::vector<std::uint8_t> content(kImageSize, 0x00);
  content[0] = 'S';
  content[0x5BFF] = 0x42;
  writeBytes(file, content);
  PagerFlash flash;
  ASSERT_EQ(flash.useFile(file), FileUse::imageRead);
  ConfigImage image;
  std::copy(content.begin(), content.end(), image.bytes.begin());
  EXPECT_EQ(flash.toImage(), image);
  EXPECT_EQ(flash.at(0x080300), 0xFF) << "outside the image the flash is erased";

  // Both kinds of change, an erase and a header write, are made in memory; the file must then
  // still equal the bytes first written.
  flash.receive(command(Command::eraseSector, 0x080000));
  program(flash, Command::writeHeader, 0x080000, pattern(1));
  EXPECT_EQ(readBytes(file), content);
}

TEST_F(PagerFlashFile, RefusesAnyOtherFileAndKeepsItsMemory) {
  // A file is accepted by its exact size, that of a memory file or of an image; these sizes match
  // neither, the last by a single byte.
  const struct {
    const char* what;
    std::size_t size;
  } cases[] = {{"a short file", 5},
               {"an empty file", 0},
               {"a memory file and a byte more", PagerFlash::kFlashSize + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = folder() / "other.bin";
    const std::vector<std::uint8_t> content(c.size, 0x00);
    writeBytes(file, content);
    PagerFlash flash;
    // A marked byte, to tell memory that was kept from memory that was erased or loaded with the
    // file's zeros.
    flash.setAt(0x080000, 0x12);
    EXPECT_EQ(flash.useFile(file), FileUse::refused);
    EXPECT_EQ(flash.at(0x080000), 0x12);
    EXPECT_EQ(readBytes(file), content) << "the file is left alone";
  }
  PagerFlash flash;
  EXPECT_EQ(flash.useFile(folder()), FileUse::refused) << "a folder";
}

// A program checks the file it was given at its start; what the check finds usable, useFile then
// takes up and keeps, and what it refuses, useFile would not keep.
TEST_F(PagerFlashFile, ChecksAFileAsUseFileWouldTakeItUp) {
  writeBytes(folder() / "flash.bin", std::vector<std::uint8_t>(PagerFlash::kFlashSize, 0x00));
  writeBytes(folder() / "pager.sav", std::vector<std::uint8_t>(kImageSize, 0x00));
  writeBytes(folder() / "short.bin", std::vector<std::uint8_t>(5, 0x00));
  // Both paths below short.bin give the same reason: it names the part that is a file, not the
  // deeper folder that was asked for.
  const std::string notAFolder = (folder() / "short.bin").string() + " is a file, not a folder";
  const struct {
    std::filesystem::path path;
    std::string reason;  // empty: usable
  } cases[] = {
      {folder() / "new.flash", ""},
      {folder() / "flash.bin", ""},
      {folder() / "pager.sav", ""},
      {folder() / "no-such-folder" / "flash.bin",
       "the folder " + (folder() / "no-such-folder").string() + " does not exist"},
      {folder(), "it is a folder"},
      {folder() / "short.bin" / "flash.bin", notAFolder},
      {folder() / "short.bin" / "deeper" / "flash.bin", notAFolder},
      {folder() / "short.bin",
       "it holds 5 bytes: neither a memory file (135168 bytes) nor a .sav image (23552 bytes)"},
      {"/dev/null", "it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // The check has to come before useFile, which makes new.flash; the other way round the case of
    // a missing file would not be tested.
    const MemoryFileCheck check = checkMemoryFile(c.path);
    EXPECT_EQ(check.usable, c.reason.empty());
    EXPECT_EQ(check.reason, c.reason);
    PagerFlash flash;
    const FileUse use = flash.useFile(c.path);
    EXPECT_EQ(use == FileUse::kept || use == FileUse::imageRead, check.usable);
  }
}

// A memory file is written through its mapping, where a full disk cannot say so but ends the
// process (SIGBUS): the check finds a disk without room for one at the start, and a memory file
// the disk has room for keeps every block it needs.
TEST_F(PagerFlashFile, OnAFullDiskTheCheckRefusesWhatCouldNotBeKept) {
  const testing::FullMemoryDisk full(PagerFlash::kFlashSize);
  if (!full.disk()) GTEST_SKIP() << full.disk().whyNot();
  ASSERT_TRUE(full.filled());
  for (const testing::MemoryFileFault& fault : full.faults()) {
    SCOPED_TRACE(fault.name);
    const MemoryFileCheck check = checkMemoryFile(fault.file);
    EXPECT_FALSE(check.usable);
    EXPECT_EQ(check.reason, fault.reason);
    PagerFlash flash;
    flash.setAt(0x080000, 0x12);
    const FileUse use = flash.useFile(fault.file);
    // Either result is right here, depending on the fault; what counts is that the file is not
    // taken up and the memory stays as it was.
    EXPECT_TRUE(use == FileUse::notKept || use == FileUse::refused);
    EXPECT_EQ(flash.at(0x080000), 0x12);
  }
  // A refused attempt must leave no new file behind; only the one that was there before remains,
  // at its full size.
  EXPECT_EQ(full.disk().entries(), std::vector<std::string>{"holed.bin"});
  EXPECT_EQ(std::filesystem::file_size(full.disk().folder() / "holed.bin"), PagerFlash::kFlashSize);
}

TEST_F(PagerFlashFile, AMemoryFileTakesEveryWriteAfterItsDiskHasFilled) {
  const struct {
    const char* what;
    bool holed;  // made with holes (truncate -s), rather than by useFile
  } cases[] = {{"made by useFile", false}, {"made with holes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 256 KiB leave room for the memory file of 135168 bytes, so taking it up succeeds and the
    // disk is filled only afterwards.
    const testing::ScratchMount disk(256 * 1024);
    if (!disk) GTEST_SKIP() << disk.whyNot();
    const auto file = disk.folder() / "flash.bin";
    // resize_file sets the length without storing data, so the file looks complete although its
    // blocks are not yet there; useFile has to secure them before the disk fills.
    if (c.holed) std::filesystem::resize_file(writeEmpty(file), PagerFlash::kFlashSize);
    // In a process of its own, so that a store the disk cannot take shows as that process's end.
    EXPECT_EXIT(
        {
          PagerFlash flash;
          if (flash.useFile(file) != FileUse::kept || !disk.fill()) std::_Exit(2);
          for (std::uint32_t sector = 0x080000; sector < 0x0A1000; sector += kSectorSize) {
            flash.receive(command(Command::eraseSector, sector));
            // Each erase leaves a reply that nobody reads here, so it is dropped before the pages
            // are programmed.
            flash.clearReplies();
            // The pattern starts with the middle byte of the page's address, so the last page,
            // 0x0A0F00, holds pattern(0x0F), which is read from the file below. Exit code 2 means
            // the preparation failed, 3 that the page is wrong.
            for (std::uint32_t page = sector; page < sector + kSectorSize; page += kPageSize)
              program(flash, Command::programPage, page, pattern(static_cast<std::uint8_t>(page >> 8)));
          }
          std::_Exit(filePage(file, 0x0A0F00) == pattern(0x0F) ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(PagerFlashFile, RefusesAMemoryFileItCannotWrite) {
  const auto file = folder() / "flash.bin";
  writeBytes(file, std::vector<std::uint8_t>(PagerFlash::kFlashSize, 0x00));
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  // Asks the system instead of trusting the permission bits, because a privileged user such as
  // root may write the file all the same.
  if (::access(file.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write a read-only file";
  PagerFlash flash;
  EXPECT_EQ(flash.useFile(file), FileUse::refused);
  // The file is full of zeros, so 0xFF shows that nothing was loaded from it.
  EXPECT_EQ(flash.at(0x080000), 0xFF);
}

TEST_F(PagerFlashFile, LeavesItsMemoryFileAloneOnceItHoldsTheMemoryElsewhere) {
  const auto sav = folder() / "pager.sav";
  writeBytes(sav, std::vector<std::uint8_t>(kImageSize, 0x00));
  const struct {
    const char* what;
    std::filesystem::path next;
    FileUse use;
  } cases[] = {
      {"a memory file that cannot be made", folder() / "no-such-folder" / "flash.bin", FileUse::notKept},
      {"a .sav image", sav, FileUse::imageRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = folder() / "flash.bin";
    // Each case starts without the file, so useFile makes it anew from the page just programmed.
    std::filesystem::remove(file);
    PagerFlash flash;
    program(flash, Command::programPage, 0x081300, pattern(5));
    ASSERT_EQ(flash.useFile(file), FileUse::kept);
    EXPECT_EQ(flash.useFile(c.next), c.use);
    if (c.use == FileUse::notKept) {
      EXPECT_EQ(flash.at(0x081300), 5) << "the memory is as it was";
    }
    // This sector contains the page at 0x081300; if the flash still wrote to the old file, the
    // page there would turn to 0xFF.
    flash.receive(command(Command::eraseSector, 0x081000));
    EXPECT_EQ(filePage(file, 0x081300), pattern(5));
  }
}

}  // namespace
}  // namespace pager
