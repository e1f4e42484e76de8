// The window's side of the programming log: every READ and WRITE recorded as pagerctl records it,
// from the image file the settings came from, and a record that cannot be kept a warning that
// leaves the WRITE verified.

#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "FileDialogAnswer.h"
#include "MainWindowFixture.h"
#include "app/PageTabs.h"
#include "files/ImageFile.h"
#include "link/TransferObserver.h"
#include "log/SqliteLog.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

using testing::answerFileDialog;
using testing::choosing;
using testing::FileDialogAnswer;
using testing::ModalWatcher;
using testing::transferEnded;

class MainWindowLog : public testing::MainWindowTest {
 protected:
  std::vector<LogRecord> logged() {
    SqliteLog log(log_.location);
    LogQueryResult result = queryRecords(log, {});
    EXPECT_TRUE(result.ok) << result.message;
    return result.records;
  }

  // Presses `command` and waits until its transfer has ended with `messages` boxes shown in all.
  void transfer(MainControl command, const ModalWatcher& watcher, std::size_t messages) {
    button(command)->click();
    ASSERT_TRUE(transferEnded(*window_, watcher, messages));
  }
};

TEST_F(MainWindowLog, EveryReadAndWriteIsRecordedWithThePagersIdentityAndImage) {
  start();
  PagerSettings settings;
  settings.function.language = 2;
  settings.address.address[0] = 1234567;
  settings.address.address[4] = 2000000;
  settings.function.serialNumber = "0000000042";
  showSettings(settings);
  // Both increments on, as the technician ticks them for a series.
  for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}}) {
    window_->tabControl()->tabBar()->setCurrentIndex(page);
    QTest::keyClick(window_->page(page)->control(box), Qt::Key_Space);
  }
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(transfer(kWriteButton, watcher, 1));
  ASSERT_EQ(window_->settings().address.address[0], 1234568U) << "the increments advanced the settings";
  const ConfigImage written = library_.flash().toImage();
  ASSERT_NO_FATAL_FAILURE(transfer(kReadButton, watcher, 2));

  const std::vector<LogRecord> records = logged();
  ASSERT_EQ(records.size(), 2U);
  const std::array<std::uint32_t, 8> identity{1234567, 0, 0, 0, 2000000, 0, 0, 0};
  for (const LogRecord& record : records) {
    // The pager's identity as written, not the next pager's.
    EXPECT_EQ(record.address, identity);
    EXPECT_EQ(record.serialNumber, "0000000042");
    EXPECT_EQ(record.imageSha256, sha256Hex(written.bytes));
    EXPECT_EQ(record.port, "1-1");
    EXPECT_FALSE(record.host.empty());
    EXPECT_FALSE(record.user.empty());
    EXPECT_TRUE(logTimeBound(record.time.substr(0, 19), false)) << record.time;
  }
  EXPECT_EQ(records[0].kind, TransferKind::write);
  EXPECT_EQ(records[0].outcome, kWriteOkMessage);
  EXPECT_EQ(records[1].kind, TransferKind::read);
  EXPECT_EQ(records[1].outcome, kReadOkMessage);
  // Settings only edited come from no file, and a pager's image from none either.
  EXPECT_EQ(records[0].source, "");
  EXPECT_EQ(records[1].source, "");
}

TEST_F(MainWindowLog, TheSourceIsTheImageFileLastLoadedOrSaved) {
  writeDefaultImage(2);
  start();
  FileDialogAnswer answer = choosing(path("pager1"));
  ModalWatcher watcher(answerFileDialog(answer));
  ASSERT_NO_FATAL_FAILURE(transfer(kWriteButton, watcher, 1));
  button(kSaveButton)->click();
  ASSERT_EQ(watcher.count(), 2U);
  ASSERT_NO_FATAL_FAILURE(transfer(kWriteButton, watcher, 3));
  ASSERT_NO_FATAL_FAILURE(transfer(kReadButton, watcher, 4));
  ASSERT_NO_FATAL_FAILURE(transfer(kWriteButton, watcher, 5));

  std::vector<std::string> sources;
  for (const LogRecord& record : logged()) sources.push_back(record.source);
  EXPECT_EQ(sources, (std::vector<std::string>{path(kDefaultImageName).toStdString(),
                                               path("pager1.sav").toStdString(), "",
                                               // The READ replaced the settings of pager1.sav.
                                               ""}));
}

TEST_F(MainWindowLog, NoLogRecordsNothing) {
  log_.recording = false;
  start();
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(transfer(kWriteButton, watcher, 1));
  ASSERT_NO_FATAL_FAILURE(transfer(kReadButton, watcher, 2));
  EXPECT_FALSE(std::filesystem::exists(log_.location));
  EXPECT_FALSE(std::filesystem::exists(pendingLogPath(log_.location)));
}

// A log the window cannot write: the record waits beside it when it can, else in the state folder.
struct Unrecordable {
  const char* name;
  const char* database;  // in the test's folder
  void (*spoil)(const std::filesystem::path& database);
  bool keptAside;
};

void PrintTo(const Unrecordable& c, std::ostream* out) { *out << c.name; }

class MainWindowUnrecordable : public MainWindowLog, public ::testing::WithParamInterface<Unrecordable> {};

TEST_P(MainWindowUnrecordable, IsAWarningAndTheWriteStandsVerified) {
  log_.location = path(GetParam().database).toStdString();
  GetParam().spoil(log_.location);
  start();
  PagerSettings settings;
  settings.address.address[0] = 1234567;
  settings.function.serialNumber = "0000000042";
  showSettings(settings);
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(transfer(kWriteButton, watcher, 2));
  EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(kWriteOkMessage));
  const testing::SeenModal& warning = watcher.seen()[1];
  EXPECT_EQ(warning.icon, QMessageBox::Warning);
  EXPECT_EQ(warning.owner, window_.get());
  // Without a default.sav the window speaks Chinese.
  EXPECT_TRUE(warning.text.startsWith(QStringLiteral("编程记录出错，本次读码或写码的结果不变。\n")))
      << warning.text.toStdString();
  // As pagerctl does, a log that cannot be read lets the WRITE go on unchecked, and says so.
  EXPECT_NE(warning.text.indexOf("duplicates were not checked ("), -1) << warning.text.toStdString();
  EXPECT_NE(warning.text.indexOf(
                QString::fromStdString(std::filesystem::path(log_.location).parent_path().string())),
            -1)
      << warning.text.toStdString();
  // Beside the log, or in the user's state folder when the log's own folder takes nothing.
  EXPECT_NE(warning.text.indexOf("; kept in "), -1) << warning.text.toStdString();
  EXPECT_EQ(library_.flash().toImage(), window_->image());
  EXPECT_FALSE(window_->hasUnsavedEdits()) << "a verified WRITE, as without the log";
  EXPECT_EQ(std::filesystem::exists(pendingLogPath(log_.location)), GetParam().keptAside);
}

INSTANTIATE_TEST_SUITE_P(Logs, MainWindowUnrecordable,
                         ::testing::Values(Unrecordable{"InAFolderThatIsAFile", "blocker/log.sqlite3",
                                                        [](const std::filesystem::path& database) {
                                                          std::ofstream(database.parent_path())
                                                              << "not a folder";
                                                        },
                                                        false},
                                           Unrecordable{"NoDatabase", "log.sqlite3",
                                                        [](const std::filesystem::path& database) {
                                                          std::ofstream(database) << std::string(4096, 'x');
                                                        },
                                                        true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager
