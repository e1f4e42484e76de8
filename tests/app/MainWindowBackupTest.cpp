// "Back up the pager before WRITE" in the window menu: remembered across runs, and a WRITE that
// first keeps what the pager held in backups/ beside default.sav.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>

#include "MainWindowFixture.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "link/TransferObserver.h"
#include "support/ScratchMount.h"

namespace pager::testing {
namespace {

class MainWindowBackup : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    QSettings().remove(QStringLiteral("backupBeforeWrite"));
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    QSettings().remove(QStringLiteral("backupBeforeWrite"));
  }

  QAction* backupItem() const { return window_->findChild<QAction*>(QStringLiteral("backupBeforeWrite")); }

  // The pager already holds an image with this serial number.
  ConfigImage pagerHolds(const std::string& serialNumber) {
    PagerSettings settings;
    settings.function.serialNumber = serialNumber;
    ConfigImage image;
    encodeImage(settings, image, test::kTestLocalTime);
    library_.flash().loadImage(image);
    return image;
  }

  // Starts the window, ticks the backup item and WRITEs; the boxes shown until the WRITE has ended.
  std::vector<SeenModal> writeWithBackup() {
    start();
    backupItem()->setChecked(true);
    ModalWatcher watcher([](QWidget* modal) { closeModal(modal); });
    button(kWriteButton)->click();
    EXPECT_TRUE(transferEnded(*window_, watcher, 1));
    return watcher.seen();
  }

  QStringList backups() const { return QDir(path(QStringLiteral("backups"))).entryList(QDir::Files); }
};

TEST_F(MainWindowBackup, TheChoiceIsRememberedAcrossRuns) {
  start();
  ASSERT_NE(backupItem(), nullptr);
  EXPECT_TRUE(backupItem()->isCheckable());
  EXPECT_FALSE(backupItem()->isChecked());
  // Without a default.sav the window starts in Chinese.
  EXPECT_EQ(backupItem()->text(), QStringLiteral("写入前备份寻呼机(&B)"));
  backupItem()->trigger();
  window_.reset();
  start();
  EXPECT_TRUE(backupItem()->isChecked());
}

TEST_F(MainWindowBackup, AWriteKeepsWhatThePagerHeldFirst) {
  const ConfigImage before = pagerHolds("0000000077");
  const std::vector<SeenModal> seen = writeWithBackup();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, QString::fromUtf8(kWriteOkMessage.data())) << "no Read OK!!! of the backup";
  const QStringList files = backups();
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].startsWith("0000000077-")) << files[0].toStdString();
  ConfigImage kept;
  ASSERT_TRUE(readImageFile(path("backups/" + files[0]).toStdString(), kept).ok);
  EXPECT_EQ(kept, before);
  EXPECT_EQ(library_.flash().toImage(), window_->image());
}

TEST_F(MainWindowBackup, ABlankPagerHasNoBackupAndIsWritten) {
  const std::vector<SeenModal> seen = writeWithBackup();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, QString::fromUtf8(kWriteOkMessage.data()));
  EXPECT_TRUE(backups().isEmpty());
  EXPECT_TRUE(library_.flash().toImage().hasMagic());
}

// A backup that cannot be kept leaves the pager as it was, and says so.
TEST_F(MainWindowBackup, ABackupThatCannotBeKeptStopsTheWrite) {
  const ConfigImage before = pagerHolds("0000000077");
  QFile blocker(path(QStringLiteral("backups")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would be
  blocker.close();
  start();
  backupItem()->setChecked(true);
  ModalWatcher watcher([](QWidget* modal) { closeModal(modal); });
  button(kWriteButton)->click();
  ASSERT_EQ(watcher.count(), 1u) << "the box is shown before any transfer starts";
  EXPECT_TRUE(watcher.seen()[0].text.startsWith(QStringLiteral("寻呼机未写入：无法保存其备份。\n")))
      << watcher.seen()[0].text.toStdString();
  EXPECT_FALSE(window_->transferBusy());
  EXPECT_EQ(library_.flash().toImage(), before);
}

// The pager READ well, but its image finds no room: the WRITE does not follow.
TEST_F(MainWindowBackup, ABackupThatFindsNoRoomStopsTheWrite) {
  const ScratchMount disk(64 * 1024);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  ASSERT_TRUE(disk.fill());
  std::filesystem::create_directory_symlink(disk.folder(), path(QStringLiteral("backups")).toStdString());
  const ConfigImage before = pagerHolds("0000000077");
  const std::vector<SeenModal> seen = writeWithBackup();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].text.startsWith(QStringLiteral("寻呼机未写入：无法保存其备份。\n")))
      << seen[0].text.toStdString();
  EXPECT_NE(seen[0].text.indexOf("No space left on device"), -1) << seen[0].text.toStdString();
  EXPECT_EQ(library_.flash().toImage(), before);
  EXPECT_TRUE(button(kWriteButton)->isEnabled()) << "the programmer stays open";
}

}  // namespace
}  // namespace pager::testing
