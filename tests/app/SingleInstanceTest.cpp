/*
 * Checks that a lock file lets one copy of the program run at a time. Each test makes
 * SingleInstance objects on the same path and looks at what acquire() returns while another holds
 * the lock, after it has ended, and after a crash. The last test checks the message for a refused
 * start.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "app/SingleInstance.h"

namespace pager {
namespace {

using testing::ModalWatcher;

class SingleInstanceTest : public ::testing::Test {
 protected:
  QString lockPath() const { return folder_.filePath("pagerprog.lock"); }
  QTemporaryDir folder_;
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedWhileTheFirstRuns) {
  SingleInstance first(lockPath());
  ASSERT_TRUE(first.acquire());
  SingleInstance second(lockPath());
  EXPECT_FALSE(second.acquire());
}

TEST_F(SingleInstanceTest, NothingIsLeftOnceTheCopyEnds) {
  {
    // The inner block ends the first copy: its destructor has to release the lock and remove the
    // file.
    SingleInstance first(lockPath());
    ASSERT_TRUE(first.acquire());
  }
  EXPECT_FALSE(QFile::exists(lockPath()));
  SingleInstance next(lockPath());
  EXPECT_TRUE(next.acquire());
}

TEST_F(SingleInstanceTest, LockOfACopyThatDiedDoesNotBlockTheNextStart) {
  // A lock file as a killed copy leaves it: its process is gone and holds no file lock.
  QProcess dead;
  // A short-lived process supplies a real process number that is no longer running once it has
  // finished.
  dead.start("true");
  ASSERT_TRUE(dead.waitForStarted());
  const qint64 pid = dead.processId();
  ASSERT_TRUE(dead.waitForFinished());
  QFile lock(lockPath());
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(QByteArray::number(pid) + "\npagerprog\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  SingleInstance next(lockPath());
  EXPECT_TRUE(next.acquire());
}

TEST(AlreadyRunningMessage, IsAWarningCaptionedMessageWithFullWidthPunctuation) {
  // The watcher must exist before the call, because the message box is modal.
  ModalWatcher watcher;
  showAlreadyRunning();
  ASSERT_EQ(watcher.count(), 1U);
  const auto& box = watcher.seen().front();
  EXPECT_EQ(box.title, "Message");
  EXPECT_EQ(box.text, QString::fromUtf8("Programmer already run，Cannot repeat run it！"));
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_EQ(box.owner, nullptr);
}

}  // namespace
}  // namespace pager
