/*
 * Checks the simulated programmer that other transfer tests lean on: how scheduled faults are
 * parsed, what a short reply carries, and how its flash is kept in a file. The file tests share a
 * fixture that performs complete WRITE runs, each with its own link, and compare the file's bytes
 * with those of a flash held in memory. To show what survives a sudden end, one test kills a
 * forked child in mid-WRITE and compares its file with an in-memory run unplugged at the same
 * packet. An image file, by contrast, only supplies the starting content and must stay unchanged.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "RecordingObserver.h"
#include "files/ImageFile.h"
#include "link/WritePager.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/ForwardingLibrary.h"
#include "support/RecordingPauses.h"
#include "support/TempFolder.h"
#include "support/TestTime.h"

namespace pager {
namespace {

TEST(ScheduledFault, ReadsAKindAndAPacket) {
  const auto fault = parseScheduledFault("short-reply@70");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->fault, LinkFault::shortReply);
  EXPECT_EQ(fault->packet, 70u);
  EXPECT_EQ(parseScheduledFault("unplug@0")->fault, LinkFault::unplug);
  // A number must be the whole of what follows the '@': "1x" and "-1" are refused rather than read
  // in part.
  for (const char* bad : {"unplug", "unplug@", "unplug@x", "unplug@-1", "unplug@1x", "melt@3", "@3", ""}) {
    EXPECT_FALSE(parseScheduledFault(bad)) << bad;
  }
}

// A short reply carries the first bytes of the reply, never more than was asked for.
TEST(SimulatedShortReply, CarriesTheStartOfTheReply) {
  SimulatedLibrary library;
  std::uint32_t count = 0;
  ASSERT_EQ(library.deviceCount(count), kDeviceSuccess);
  DeviceHandle handle{};
  ASSERT_EQ(library.open(0, handle), kDeviceSuccess);
  for (std::uint32_t asked : {4U, std::uint32_t{kPacketSize}}) {
    SCOPED_TRACE(asked);
    ProgrammerPacket command{};
    command[0] = 0x55;  // any packet: the programmer answers each one
    std::uint32_t transferred = 0;
    ASSERT_EQ(library.write(handle, command.data(), kPacketSize, transferred), kDeviceSuccess);
    // Injected after the write, so packet 0 means the next packet from here, which is the read
    // below.
    library.injectFault(LinkFault::shortReply, 0);
    std::array<std::uint8_t, kPacketSize> buffer{};
    // The filler marks bytes the read leaves alone. Counting it afterwards shows that nothing was
    // stored beyond the transferred length.
    buffer.fill(0xEE);
    EXPECT_EQ(library.read(handle, buffer.data(), asked, transferred), kDeviceSuccess);
    EXPECT_EQ(transferred, std::min<std::uint32_t>(asked, kPacketSize / 2));
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xEE), kPacketSize - transferred);
  }
  EXPECT_EQ(library.close(handle), kDeviceSuccess);
}

// Passes every call on, until the library is about to get packet `killAt` (reads and writes
// counted together from 0, as the simulated library counts them): there the process is killed.
class KillingLibrary final : public test::ForwardingLibrary {
 public:
  KillingLibrary(DeviceLibrary& inner, std::uint32_t killAt) : ForwardingLibrary(inner), killAt_(killAt) {}

  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    // Counted before the call is passed on, so packet `killAt` itself never reaches the inner
    // library: with 2, packets 0 and 1 get through.
    countPacket();
    return ForwardingLibrary::read(handle, buffer, size, transferred);
  }
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    countPacket();
    return ForwardingLibrary::write(handle, buffer, size, transferred);
  }

 private:
  void countPacket() {
    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save anything;
    // the file holds just what was stored by then.
    if (packets_++ == killAt_) ::raise(SIGKILL);
  }

  std::uint32_t killAt_;
  std::uint32_t packets_ = 0;
};

// Every byte of the pager's flash.
std::vector<std::uint8_t> contentOf(const PagerFlash& flash) {
  std::vector<std::uint8_t> bytes(PagerFlash::kFlashSize);
  for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = flash.at(PagerFlash::kFlashBase + i);
  return bytes;
}

// Each test gets a temporary folder for its memory file, and settings with one address to WRITE.
// After a successful run image_ holds what was written, which is what the flash is compared with.
class SimulatedMemoryFile : public testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    settings_.address.address[0] = 1234567;
  }

  // One run of the tool: open the programmer, WRITE, close.
  TransferResult writeOnce(DeviceLibrary& library) {
    test::RecordingObserver observer;
    test::RecordingPauses pauses;
    ProgrammerLink link(library, observer);
    if (!link.openProgrammer(kProgrammerSerial)) return TransferResult::linkFailed;
    TransferJob job{link, image_, settings_, observer, pauses, test::kTestLocalTime, folder()};
    return writePager(job);
  }

  // The flash after a WRITE on a pager that held `before`, when only the packets numbered
  // below `packets` reached it.
  std::vector<std::uint8_t> writtenUpTo(const ConfigImage& before, std::uint32_t packets) {
    SimulatedLibrary library;
    library.flash().loadImage(before);
    // The unplug stops packet number `packets` and all after it. Given the largest 32-bit number
    // it never strikes, which yields the flash of a complete WRITE. The result is ignored because
    // a run cut short is meant to fail.
    library.injectFault(LinkFault::unplug, packets);
    writeOnce(library);
    return contentOf(library.flash());
  }

  ConfigImage image_;
  PagerSettings settings_;
};

TEST_F(SimulatedMemoryFile, KeepsTheWrittenPagerAcrossRuns) {
  const auto file = folder() / "pager.flash";
  {
    SimulatedLibrary first;
    first.keepMemoryIn(file);
    ASSERT_EQ(writeOnce(first), TransferResult::ok);
    EXPECT_TRUE(first.memorySaved());
  }
  // The same WRITE without a file supplies the bytes the file should hold, over the whole flash
  // and not just the image.
  SimulatedLibrary inMemory;
  ASSERT_EQ(writeOnce(inMemory), TransferResult::ok);
  EXPECT_EQ(readBytes(file), contentOf(inMemory.flash()));

  // This library is only opened, never written to, so the image it shows can have come only from
  // the file.
  SimulatedLibrary second;
  second.keepMemoryIn(file);
  DeviceHandle handle = kNoDevice;
  ASSERT_EQ(second.open(0, handle), kDeviceSuccess);
  EXPECT_EQ(second.flash().toImage(), image_);
}

TEST_F(SimulatedMemoryFile, AKilledRunLeavesExactlyWhatItProgrammed) {
  ConfigImage before;
  // 0x5A has both set and clear bits, so an erase to 0xFF and a chunk that clears bits each leave
  // a visible change.
  std::fill(before.bytes.begin(), before.bytes.end(), 0x5A);
  // Packets 0 and 1 are the first erase and its reply, 2 is the page command and 3 to 10 its
  // chunks, so a kill at 7 lets four of eight chunks through. A kill at 100 comes after five full
  // pages and five chunks of the sixth.
  const struct {
    const char* what;
    std::uint32_t killAt;
  } cases[] = {
      {"right after the first erase", 2},
      {"halfway through a page's chunks", 7},
      {"after a few pages", 100},
  };
  const auto whole = writtenUpTo(before, std::numeric_limits<std::uint32_t>::max());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = folder() / "pager.flash";
    // The cases share one file name; without this, a case would start from what the last one left.
    std::filesystem::remove(file);
    {
      // Loading the image before naming the file makes the new file start with that content. The
      // block ends this flash's life before the child opens the file.
      PagerFlash start;
      start.loadImage(before);
      ASSERT_EQ(start.useFile(file), PagerFlash::FileUse::kept);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SimulatedLibrary library;
      library.keepMemoryIn(file);
      KillingLibrary killing(library, c.killAt);
      // Normally this never returns. If the kill did not come, _exit ends the child with status 0,
      // which the parent's signal check reports, and keeps it from running the rest of the tests a
      // second time.
      writeOnce(killing);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the WRITE ended before the kill";

    // An unplug and a kill at the same number let the same packets through, so the two flashes
    // must match byte for byte.
    const auto expected = writtenUpTo(before, c.killAt);
    EXPECT_EQ(readBytes(file), expected);
    {
      PagerFlash untouched;
      untouched.loadImage(before);
      EXPECT_NE(expected, contentOf(untouched)) << "the WRITE had begun";
    }
    EXPECT_NE(expected, whole) << "the WRITE was not over";
  }
}

TEST_F(SimulatedMemoryFile, AnImageFileStartsThePagerAndIsOnlyRead) {
  const auto file = folder() / "pager.sav";
  ConfigImage start;
  start[0] = 'S';
  start[0x5BFF] = 0x42;
  ASSERT_TRUE(saveImageFile(start, file).ok);
  SimulatedLibrary library;
  library.keepMemoryIn(file);
  DeviceHandle handle = kNoDevice;
  ASSERT_EQ(library.open(0, handle), kDeviceSuccess);
  EXPECT_EQ(library.flash().toImage(), start);
  // Closed first because writeOnce opens the programmer through a link of its own.
  library.close(handle);

  ASSERT_EQ(writeOnce(library), TransferResult::ok);
  // Counts as saved although the WRITE went to memory alone: the image file still holds the
  // starting bytes.
  EXPECT_TRUE(library.memorySaved());
  EXPECT_EQ(readBytes(file), std::vector<std::uint8_t>(start.bytes.begin(), start.bytes.end()));
  // Opening again must not load the file a second time, or the starting image would replace what
  // was written.
  ASSERT_EQ(library.open(0, handle), kDeviceSuccess);
  EXPECT_EQ(library.flash().toImage(), image_) << "a later open keeps what was programmed";
}

TEST_F(SimulatedMemoryFile, AMemoryFileThatCannotBeMadeIsReportedAndTheRunGoesOn) {
  SimulatedLibrary library;
  // The parent folder does not exist, so the file cannot be created. Only memorySaved() tells of
  // it; the WRITE itself succeeds.
  library.keepMemoryIn(folder() / "no-such-folder" / "pager.flash");
  EXPECT_EQ(writeOnce(library), TransferResult::ok);
  EXPECT_FALSE(library.memorySaved());
  EXPECT_EQ(library.flash().toImage(), image_);
}

// Unlike a file that cannot be made, one with foreign content stops the open itself, so a WRITE
// ends as a link failure before any packet could alter the file. Its 11 bytes are the length of
// "not a pager".
TEST_F(SimulatedMemoryFile, RefusesToOpenOverAFileOfAnotherKind) {
  const auto file = folder() / "notes.txt";
  { std::ofstream(file) << "not a pager"; }
  SimulatedLibrary library;
  library.keepMemoryIn(file);
  DeviceHandle handle = kNoDevice;
  EXPECT_EQ(library.open(0, handle), kSimBadMemoryFile);
  EXPECT_EQ(writeOnce(library), TransferResult::linkFailed);
  EXPECT_EQ(std::filesystem::file_size(file), 11u) << "the file is left alone";
}

}  // namespace
}  // namespace pager
