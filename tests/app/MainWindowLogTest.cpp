// The window's side of the programming log: every READ and WRITE recorded as pagerctl records it,
// from the image file the settings came from, and a log that cannot be written a question before
// the pager is touched.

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
#include "support/ScratchMount.h"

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

// Another station has reserved the identity and is writing it now: the log refuses it to this
// one, which leaves the pager untouched and says who holds it.
TEST_F(MainWindowLog, AnIdentityBeingWrittenAtAnotherStationIsRefused) {
  writeDefaultImage(2);
  start();
  PagerSettings settings = window_->settings();
  settings.address.address[0] = 1234567;
  settings.function.serialNumber = "0000000042";
  showSettings(settings);
  const Reservation elsewhere =
      SqliteLog(log_.location).reserve({{1234567, "0000000099"}, "bench-3 1-2", {}, std::nullopt, false});
  ASSERT_EQ(elsewhere.outcome, Reservation::Outcome::reserved) << elsewhere.message;
  const ConfigImage before = library_.flash().toImage();
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(transfer(kWriteButton, watcher, 1));
  const QString& refusal = watcher.seen()[0].text;
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(
      refusal.startsWith("Another WRITE holds this identity now: address 1 1234567 is being written "
                         "into a pager at bench-3 1-2 since "))
      << refusal.toStdString();
  EXPECT_TRUE(refusal.endsWith(".\nNothing was written to the pager.")) << refusal.toStdString();
  EXPECT_EQ(library_.flash().toImage(), before);
  const std::vector<LogRecord> records = logged();
  ASSERT_EQ(records.size(), 1U) << "the refusal, recorded as pagerctl's";
  EXPECT_EQ(records[0].outcome, "refused: another station is writing the identity");
  EXPECT_EQ(records[0].address[0], 1234567U);
  EXPECT_EQ(window_->settings().address.address[0], 1234567U);
}

// A log the window cannot write would leave the WRITE unguarded and unrecorded: the window asks
// first, and No, the default, leaves the pager untouched.
struct Unrecordable {
  const char* name;
  const char* database;  // in the test's folder
  void (*spoil)(const std::filesystem::path& database);
};

void PrintTo(const Unrecordable& c, std::ostream* out) { *out << c.name; }

class MainWindowUnrecordable : public MainWindowLog, public ::testing::WithParamInterface<Unrecordable> {};

TEST_P(MainWindowUnrecordable, AsksFirstAndGoesOnWithoutTheLogOnlyWhenTold) {
  log_.location = path(GetParam().database).toStdString();
  GetParam().spoil(log_.location);
  start();
  PagerSettings settings;
  settings.address.address[0] = 1234567;
  settings.function.serialNumber = "0000000042";
  showSettings(settings);
  const ConfigImage blank = library_.flash().toImage();
  struct Answer {
    MainControl command;
    QMessageBox::StandardButton button;
    std::size_t boxes;  // the question's, and the transfer's own
    std::size_t edits;  // READ first asks about the edits WRITE did not put into the pager
  };
  std::size_t seen = 0;
  for (const Answer answer :
       {Answer{kWriteButton, QMessageBox::No, 1, 0}, Answer{kReadButton, QMessageBox::No, 2, 1},
        Answer{kWriteButton, QMessageBox::Yes, 2, 0}}) {
    SCOPED_TRACE(::testing::Message() << answer.command << " " << answer.button);
    ModalWatcher watcher([&answer](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      if (box->button(QMessageBox::Discard)) {
        box->button(QMessageBox::Discard)->click();
      } else if (box->icon() == QMessageBox::Warning) {
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
        box->button(answer.button)->click();
      } else {
        box->accept();
      }
    });
    ASSERT_NO_FATAL_FAILURE(transfer(answer.command, watcher, answer.boxes));
    const testing::SeenModal& question = watcher.seen()[answer.edits];
    EXPECT_EQ(question.owner, window_.get());
    // Without a default.sav the window speaks Chinese; the log and the reason are named.
    EXPECT_TRUE(
        question.text.startsWith(QStringLiteral("编程记录%1无法写入：\n").arg(path(GetParam().database))))
        << question.text.toStdString();
    EXPECT_NE(question.text.indexOf(
                  QString::fromStdString(std::filesystem::path(log_.location).parent_path().string())),
              -1)
        << question.text.toStdString();
    if (answer.button == QMessageBox::No) {
      EXPECT_EQ(library_.flash().toImage(), blank);
      EXPECT_EQ(window_->settings().address.address[0], 1234567U) << "no READ replaced the settings";
    } else {
      EXPECT_EQ(watcher.seen()[1].text, QString::fromUtf8(kWriteOkMessage));
      EXPECT_EQ(library_.flash().toImage(), window_->image());
      EXPECT_FALSE(window_->hasUnsavedEdits()) << "a verified WRITE, as with the log";
    }
    seen += watcher.count();
  }
  EXPECT_EQ(seen, 5U) << "no warning of a record lost: none was wanted";
  EXPECT_FALSE(std::filesystem::exists(pendingLogPath(log_.location)));
}

INSTANTIATE_TEST_SUITE_P(Logs, MainWindowUnrecordable,
                         ::testing::Values(Unrecordable{"InAFolderThatIsAFile", "blocker/log.sqlite3",
                                                        [](const std::filesystem::path& database) {
                                                          std::ofstream(database.parent_path())
                                                              << "not a folder";
                                                        }},
                                           Unrecordable{"NoDatabase", "log.sqlite3",
                                                        [](const std::filesystem::path& database) {
                                                          std::ofstream(database) << std::string(4096, 'x');
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A log on a read-only file system is asked about as any log that cannot be written, and No
// leaves the pager untouched: the guard is never off without the technician's word.
TEST_F(MainWindowLog, AReadOnlyLogIsAskedAboutBeforeTheWrite) {
  testing::ScratchMount disk(4 * 1024 * 1024);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  log_.location = (disk.folder() / "log.sqlite3").string();
  SqliteLog{log_.location};
  ASSERT_TRUE(disk.makeReadOnly());
  start();
  const ConfigImage before = library_.flash().toImage();
  const testing::WriteAnswered wrote = writeAnswering(false, 1);
  EXPECT_EQ(wrote.questions, 1U);
  EXPECT_TRUE(wrote.seen[0].text.startsWith(
      QStringLiteral("编程记录%1无法写入：\n").arg(QString::fromStdString(log_.location))))
      << wrote.seen[0].text.toStdString();
  EXPECT_EQ(library_.flash().toImage(), before);
}

}  // namespace
}  // namespace pager
