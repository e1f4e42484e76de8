// pagerctl write --backup DIR: each pager READ and kept before it is written.

#include <gtest/gtest.h>

#include <regex>

#include "PagerctlOnline.h"
#include "link/sim/PagerFlash.h"
#include "support/ScratchMount.h"

namespace pager {
namespace {

class PagerctlBackup : public PagerctlOnline {
 protected:
  // The two images differ in address and serial number, so a test can tell the pager's earlier
  // contents (1000, 0000000042) from the new ones (2000, 0000000043). The bak folder is made here
  // because write refuses a backup folder that does not exist.
  void SetUp() override {
    PagerctlOnline::SetUp();
    writeImageFile("old.sav", 1000, "0000000042");
    writeImageFile("in.sav", 2000, "0000000043");
    std::filesystem::create_directory(folder() / "bak");
  }

  // What the simulated pager of pager.flash holds.
  ConfigImage pagerImage() const {
    // The flash file is opened directly, not through pagerctl's own READ, so the checks do not
    // depend on the program under test.
    PagerFlash flash;
    EXPECT_EQ(flash.useFile(folder() / "pager.flash"), PagerFlash::FileUse::kept);
    return flash.toImage();
  }

  // The order of the files is unspecified, so callers index the result only when it holds a single
  // file.
  std::vector<std::filesystem::path> backups(const std::filesystem::path& where) const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(where)) files.push_back(entry.path());
    return files;
  }
};

TEST_F(PagerctlBackup, KeepsWhatThePagerHeldThenWritesIt) {
  ASSERT_EQ(pagerctl("write old.sav --simulator=pager.flash -q").status, 0);
  // The comparison needs the pager's contents, not old.sav, because a WRITE puts its own time in
  // the stamp.
  const ConfigImage before = pagerImage();
  const Outcome run = pagerctl("write in.sav --backup bak --simulator=pager.flash -q");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Write OK!!!\nnext: address=2000 serial=0000000043\n") << "no Read OK!!! of the backup";
  const auto files = backups(folder() / "bak");
  ASSERT_EQ(files.size(), 1u);
  // The name starts with the serial number the pager held before, 0000000042, not the 0000000043
  // being written. The match covers the whole name, so a suffix would fail it.
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(0000000042-\d{8}-\d{6}\.sav)")))
      << files[0];
  EXPECT_EQ(run.err, "pagerctl: backup: bak/" + files[0].filename().string() + "\n");
  EXPECT_EQ(fileText(files[0]), std::string(before.bytes.begin(), before.bytes.end()));
  PagerSettings written;
  decodeSettings(pagerImage(), written);
  EXPECT_EQ(written.address.address[0], 2000u);
}

TEST_F(PagerctlBackup, ABlankPagerHasNoBackupAndIsWrittenAllTheSame) {
  // Nothing has been written to pager.flash yet, so there is nothing to keep; that is reported but
  // does not count as a failure.
  const Outcome run = pagerctl("write in.sav --backup bak --simulator=pager.flash -q");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "pagerctl: no backup: blank pager\n");
  EXPECT_TRUE(backups(folder() / "bak").empty());
  EXPECT_TRUE(pagerImage().hasMagic());
}

// A backup that fails leaves the pager as it was: a failed READ, and a file that cannot be saved.
TEST_F(PagerctlBackup, ABackupThatFailsStopsBeforeThePagerIsTouched) {
  ASSERT_EQ(pagerctl("write old.sav --simulator=pager.flash -q").status, 0);
  const ConfigImage before = pagerImage();

  // The fault strikes during the backup's READ. A link failure exits with 3, while the backup that
  // cannot be saved below exits with 2.
  const Outcome unplugged = pagerctl("write in.sav --backup bak --simulator=pager.flash -q", "",
                                     "PAGERCTL_SIMULATOR_FAULT=unplug@10");
  EXPECT_EQ(unplugged.status, 3);
  EXPECT_NE(
      unplugged.err.find("pagerctl: pager 1 of 1 (address 1 2000, serial number 0000000043) not written: its "
                         "backup failed\n"),
      std::string::npos)
      << unplugged.err;
  EXPECT_EQ(pagerImage(), before);

  const testing::ScratchMount disk(64 * 1024);
  // The skip comes after the unplugged case, so that half is still checked where no scratch disk
  // can be mounted.
  if (!disk) GTEST_SKIP() << disk.whyNot();
  // An image of 23552 bytes would fit on the empty 64 KiB disk, so the disk has to be filled for
  // the save to fail.
  ASSERT_TRUE(disk.fill());
  const Outcome full = pagerctl("write in.sav --simulator=pager.flash -q --backup " + disk.folder().string());
  EXPECT_EQ(full.status, 2);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("not written: its backup could not be saved\n"), std::string::npos) << full.err;
  EXPECT_EQ(pagerImage(), before);
}

// Pagers backed up at once, with one serial number in one second, each keep a file of their own.
TEST_F(PagerctlBackup, SeveralProgrammersEachKeepTheirOwnPager) {
  std::filesystem::create_directory(folder() / "mem");
  const std::string programmers = " --all-programmers --simulator=mem --simulator-count 3 -q";
  // Without an increment all three pagers get address 1000 and serial number 0000000042, which
  // write refuses unless --allow-duplicate is given. The shared serial number is what makes their
  // backup names compete.
  ASSERT_EQ(pagerctl("write old.sav --count 3 --allow-duplicate" + programmers).status, 0);
  const Outcome run =
      pagerctl("write in.sav --inc-address --inc-serial --count 3 --backup bak" + programmers);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto files = backups(folder() / "bak");
  // A backup that overwrote another would leave fewer than three files.
  ASSERT_EQ(files.size(), 3u);
  for (const auto& file : files) {
    ConfigImage image;
    PagerSettings settings;
    ASSERT_TRUE(loadImageFile(file, image, settings).ok) << file;
    // Address 1000 shows that the backup was taken before the new WRITE, which gives the pagers
    // 2000, 2001 and 2002.
    EXPECT_EQ(settings.address.address[0], 1000u) << file;
    EXPECT_NE(run.err.find(": backup: bak/" + file.filename().string() + "\n"), std::string::npos) << run.err;
  }
}

TEST_F(PagerctlBackup, AFolderThatIsNotThereIsRefusedAtOnce) {
  const Outcome run = pagerctl("write in.sav --backup absent --simulator=pager.flash");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pagerctl: --backup absent: no such folder\n");
  // The simulator's flash file was never created, so the folder is checked before the programmer
  // is opened.
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash"));
}

}  // namespace
}  // namespace pager
