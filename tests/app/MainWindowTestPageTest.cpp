// "Test page…" and "Test page after each WRITE": the window's pages heard by multimon-ng, a decoder
// nobody here wrote, the PAGE records of the pagers written, and a page that fails leaving the
// WRITE's outcome as it was.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>

#include "MainWindowFixture.h"
#include "app/PageTabs.h"
#include "app/StationPanel.h"
#include "image/Identity.h"
#include "link/TransferObserver.h"
#include "log/SqliteLog.h"
#include "pages/TemplatePage.h"
#include "paging/TestPages.h"
#include "support/GatedPauses.h"
#include "support/Multimon.h"

namespace pager {
namespace {

using testing::ModalWatcher;
using testing::SeenModal;
using testing::waitUntil;

// The output box or the dialog set to WAV files in `folder`, then OK or Send; the dialog's
// outcome into `result`, then closed. Every other box is confirmed.
ModalWatcher::Answer answeringWav(const QString& folder, QString& result) {
  return [folder, &result](QWidget* modal) {
    auto* wav = modal->findChild<QRadioButton*>(QStringLiteral("outputWav"));
    if (!wav) return testing::closeModal(modal);
    wav->setChecked(true);
    modal->findChild<QLineEdit*>(QStringLiteral("pageFolder"))->setText(folder);
    if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("ok"))) return ok->click();
    modal->findChild<QPushButton*>(QStringLiteral("send"))->click();
    result = modal->findChild<QLabel*>(QStringLiteral("result"))->text();
    modal->findChild<QPushButton*>(QStringLiteral("close"))->click();
  };
}

class MainWindowTestPage : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(QDir(folderPath()).mkpath(QStringLiteral("pages")));
  }

  // The window over pages of address 1 `address` and serial number `serial`, in `language`.
  void startWith(std::uint32_t address, const std::string& serial, std::uint8_t language = 2) {
    PagerSettings settings;
    settings.function.language = language;
    applyIdentity(settings, {address, serial});
    writeDefaultImage(settings);
    start();
  }
  std::string pages() const { return path(QStringLiteral("pages")).toStdString(); }

  // What multimon-ng hears of the WAV file the pager of `serial` got.
  std::vector<testing::HeardPage> heard(const std::string& serial) const {
    return testing::heardPages(pages() + "/" + serial + ".wav", 1200, Polarity::normal,
                               PageKind::alphanumeric, folderPath().toStdString());
  }
  // Every page that settings of `identity` call for was heard, as it was asked.
  void expectHeardAsSent(const Identity& identity) const {
    PagerSettings settings;
    applyIdentity(settings, identity);
    const TestPagesResult sent = testPagesOf(settings, std::nullopt, test::kTestLocalTime.now());
    const std::vector<testing::HeardPage> got = heard(identity.serialNumber);
    ASSERT_EQ(got.size(), sent.pages.size());
    ASSERT_FALSE(got.empty());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].address, sent.pages[i].address);
      EXPECT_EQ(got[i].function, static_cast<int>(sent.pages[i].function));
      EXPECT_TRUE(testing::heardAsSent(got[i].text, sent.pages[i].text, PageKind::alphanumeric))
          << got[i].text;
    }
  }
  std::vector<LogRecord> pageRecords() const {
    std::vector<LogRecord> records = queryRecords(*std::make_unique<SqliteLog>(log_.location), {}).records;
    std::erase_if(records, [](const LogRecord& record) { return record.kind != TransferKind::page; });
    return records;
  }
  // WRITE with "Test page after each WRITE" ticked, every box answered by `answer`, until the
  // transfer has ended and `boxes` have been shown.
  std::vector<SeenModal> writePaged(const ModalWatcher::Answer& answer, std::size_t boxes) {
    menuItem("testPageAfterWrite")->setChecked(true);
    ModalWatcher watcher(answer);
    button(kWriteButton)->click();
    EXPECT_TRUE(testing::transferEnded(*window_, watcher, boxes));
    return watcher.seen();
  }

  SimulatedLibrary station_{SimulatedLibrary::programmers(2)};  // for a round
};

TEST_F(MainWindowTestPage, TheDialogPagesTheSettingsShownAndMultimonHearsThem) {
  startWith(1234567, "0000000042");
  QString result;
  ModalWatcher watcher(answeringWav(path(QStringLiteral("pages")), result));
  menuItem("testPage")->trigger();
  ASSERT_EQ(watcher.count(), 1u);
  EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Test page"));
  EXPECT_TRUE(result.startsWith(QStringLiteral("The test page was sent: ") + path("pages/0000000042.wav")))
      << result.toStdString();
  expectHeardAsSent({1234567, "0000000042"});
  // Neither the image nor the pager was touched.
  EXPECT_FALSE(window_->hasUnsavedEdits());
  EXPECT_FALSE(library_.flash().toImage().hasMagic());
  EXPECT_TRUE(pageRecords().empty());
}

TEST_F(MainWindowTestPage, TheDialogSpeaksChineseAndSaysWhyAPageWasNotSent) {
  startWith(1234567, "0000000042", 0);
  ASSERT_TRUE(window_->chineseCaptions());
  EXPECT_EQ(menuItem("testPage")->text(), QStringLiteral("测试寻呼(&T)…"));
  EXPECT_EQ(menuItem("testPageAfterWrite")->text(), QStringLiteral("每次写入后测试寻呼(&G)"));
  QString result;
  ModalWatcher watcher(answeringWav(path(QStringLiteral("missing")), result));
  menuItem("testPage")->trigger();
  EXPECT_EQ(watcher.seen().at(0).title, QStringLiteral("测试寻呼"));
  EXPECT_TRUE(result.startsWith(QStringLiteral("测试寻呼未发送：Cannot write"))) << result.toStdString();
}

TEST_F(MainWindowTestPage, TheDialogIsGreyedWhileAWriteRuns) {
  test::GatedPauses gated;
  writeDefaultImage(2);
  start(gated);
  ModalWatcher watcher;
  EXPECT_TRUE(menuItem("testPage")->isEnabled());
  button(kWriteButton)->click();
  ASSERT_TRUE(waitUntil([&] { return window_->transferBusy() && !menuItem("testPage")->isEnabled(); }));
  menuItem("testPage")->trigger();
  EXPECT_EQ(watcher.count(), 0u);
  gated.open();
  ASSERT_TRUE(testing::transferEnded(*window_, watcher, 1));
  EXPECT_TRUE(waitUntil([&] { return menuItem("testPage")->isEnabled(); }));
}

TEST_F(MainWindowTestPage, EachVerifiedWriteIsPagedOnItsNewIdentityAndLogged) {
  startWith(2000, "0000000007");
  QString result;
  const std::vector<SeenModal> seen = writePaged(answeringWav(path(QStringLiteral("pages")), result), 2);
  EXPECT_EQ(seen[0].text.toStdString(), kWriteOkMessage);
  EXPECT_EQ(seen[1].title, QStringLiteral("Test page"));
  expectHeardAsSent({2000, "0000000007"});
  const std::vector<LogRecord> records = pageRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].outcome,
            "test page sent to address 2000 (A, B, C, D) at 1200 bit/s, normal polarity: " + pages() +
                "/0000000007.wav");
  EXPECT_EQ(records[0].serialNumber, "0000000007");
  // The output is the run's: the next WRITE does not ask again.
  EXPECT_EQ(writePaged(testing::closeModal, 1).size(), 1u);
  EXPECT_EQ(pageRecords().size(), 2u);
}

TEST_F(MainWindowTestPage, APageThatFailsIsOneWarningAfterWriteOk) {
  startWith(2000, "0000000007");
  // A folder where the WAV file should go: it cannot be written.
  ASSERT_TRUE(QDir(folderPath()).mkpath(QStringLiteral("pages/0000000007.wav")));
  QString result;
  const std::vector<SeenModal> seen = writePaged(answeringWav(path(QStringLiteral("pages")), result), 3);
  EXPECT_EQ(seen[0].text.toStdString(), kWriteOkMessage);
  EXPECT_EQ(seen[2].icon, QMessageBox::Warning);
  EXPECT_TRUE(seen[2].text.startsWith(QStringLiteral(
      "The pager was written, but its test page was not sent or not heard:\nAddress 1 2000: Cannot write")))
      << seen[2].text.toStdString();
  EXPECT_EQ(library_.flash().toImage(), window_->image());
  EXPECT_TRUE(pageRecords().empty());
}

TEST_F(MainWindowTestPage, EachPagerOfARoundIsPagedAfterTheSummary) {
  PagerSettings settings;
  settings.function.language = 2;
  applyIdentity(settings, {3000, "0000000030"});
  writeDefaultImage(settings);
  start(station_, recordedPauses_);
  // The series: each pager of the round gets the next identity.
  for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}}) {
    window_->tabControl()->tabBar()->setCurrentIndex(page);
    QTest::keyClick(window_->page(page)->control(box), Qt::Key_Space);
  }
  ASSERT_TRUE(waitUntil([&] { return window_->stationPanel()->isVisible(); }));
  menuItem("testPageAfterWrite")->setChecked(true);
  QString result;
  ModalWatcher watcher(answeringWav(path(QStringLiteral("pages")), result));
  QTest::keyClick(window_.get(), Qt::Key_F6);
  ASSERT_TRUE(waitUntil([&] { return !window_->transferBusy() && watcher.count() == 2; }, 60000));
  EXPECT_TRUE(watcher.seen()[0].text.startsWith(QStringLiteral("The round has ended: 2 written")));
  EXPECT_EQ(watcher.seen()[1].title, QStringLiteral("Test page"));
  expectHeardAsSent({3000, "0000000030"});
  expectHeardAsSent({3001, "0000000031"});
  const std::vector<LogRecord> records = pageRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].port, records[1].port);
}

}  // namespace
}  // namespace pager
