#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordingObserver.h"
#include "files/ImageFile.h"
#include "link/WritePager.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/RecordingPauses.h"
#include "support/TestTime.h"

namespace pager {
namespace {

TEST(ScheduledFault, ReadsAKindAndAPacket) {
  const auto fault = parseScheduledFault("short-reply@70");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->fault, LinkFault::shortReply);
  EXPECT_EQ(fault->packet, 70u);
  EXPECT_EQ(parseScheduledFault("unplug@0")->fault, LinkFault::unplug);
  for (const char* bad : {"unplug", "unplug@", "unplug@x", "unplug@-1", "unplug@1x", "melt@3", "@3", ""}) {
    EXPECT_FALSE(parseScheduledFault(bad)) << bad;
  }
}

class SimulatedMemoryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("SimulatedMemoryFile." +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder_);
    settings_.address.address[0] = 1234567;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // One run of the tool: open the programmer, WRITE, close.
  TransferResult writeOnce(SimulatedLibrary& library) {
    test::RecordingObserver observer;
    test::RecordingPauses pauses;
    ProgrammerLink link(library, observer);
    if (!link.openProgrammer(kProgrammerSerial)) return TransferResult::linkFailed;
    TransferJob job{link, image_, settings_, observer, pauses, test::kTestLocalTime, folder_};
    return writePager(job);
  }

  std::filesystem::path folder_;
  ConfigImage image_;
  PagerSettings settings_;
};

TEST_F(SimulatedMemoryFile, KeepsThePagerAcrossRuns) {
  const auto file = folder_ / "pager.flash";
  {
    SimulatedLibrary first;
    first.keepMemoryIn(file);
    ASSERT_EQ(writeOnce(first), TransferResult::ok);
    EXPECT_TRUE(first.memorySaved());
  }
  EXPECT_EQ(std::filesystem::file_size(file), PagerFlash::kFlashSize);
  SimulatedLibrary second;
  second.keepMemoryIn(file);
  DeviceHandle handle = kNoDevice;
  ASSERT_EQ(second.open(0, handle), kDeviceSuccess);
  EXPECT_EQ(second.flash().toImage(), image_);
}

TEST_F(SimulatedMemoryFile, SavesEachCompletedPageBeforeTheRunEnds) {
  const auto file = folder_ / "pager.flash";
  SimulatedLibrary library;
  library.keepMemoryIn(file);
  library.injectFault(LinkFault::unplug, 100);  // within key-set sector 1
  ASSERT_EQ(writeOnce(library), TransferResult::linkFailed);
  PagerFlash saved;
  ASSERT_TRUE(saved.loadFile(file));
  EXPECT_TRUE(std::equal(image_.bytes.begin() + 0x1100, image_.bytes.begin() + 0x1200,
                         saved.toImage().bytes.begin() + 0x1100))
      << "key-set ID page 0 was saved when it was programmed";
}

TEST_F(SimulatedMemoryFile, AnImageFileStartsThePagerAndStaysAnImage) {
  const auto file = folder_ / "pager.sav";
  ConfigImage start;
  start[0] = 'S';
  start[0x5BFF] = 0x42;
  ASSERT_TRUE(saveImageFile(start, file).ok);
  SimulatedLibrary library;
  library.keepMemoryIn(file);
  DeviceHandle handle = kNoDevice;
  ASSERT_EQ(library.open(0, handle), kDeviceSuccess);
  EXPECT_EQ(library.flash().toImage(), start);
  library.close(handle);

  ASSERT_EQ(writeOnce(library), TransferResult::ok);
  EXPECT_EQ(std::filesystem::file_size(file), kImageSize);
  ConfigImage saved;
  ASSERT_TRUE(readImageFile(file, saved).ok);
  EXPECT_EQ(saved, image_);
}

TEST_F(SimulatedMemoryFile, RefusesToOpenOverAFileOfAnotherKind) {
  const auto file = folder_ / "notes.txt";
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
