// The window as a station of several simulated programmers: a card for each, one round of WRITEs
// on all of them at once from F6, one summary box, and the refusals the line makes for pagerctl.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <fstream>

#include "MainWindowFixture.h"
#include "app/PageTabs.h"
#include "app/ProgrammerCard.h"
#include "app/StationPanel.h"
#include "image/ImageCodec.h"
#include "link/TransferObserver.h"
#include "log/SqliteLog.h"
#include "pages/TemplatePage.h"
#include "support/DuplicateCases.h"
#include "support/GatedPauses.h"

namespace pager {
namespace {

using testing::ModalWatcher;
using testing::SeenModal;
using testing::transferEnded;
using testing::waitUntil;

constexpr std::uint32_t kFirstAddress = 1000;

Identity identityAt(std::size_t i) {
  return {kFirstAddress + static_cast<std::uint32_t>(i), "000000000" + std::to_string(i + 1)};
}

class MainWindowStation : public testing::MainWindowTest {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    QSettings().remove(QStringLiteral("backupBeforeWrite"));
  }

  // The window in `language` (English by default), its pages a series from identityAt(0) with both
  // increments ticked, on `count` programmers.
  void startStation(std::size_t count, Pauses& pauses, std::uint8_t language = 2) {
    station_ = std::make_unique<SimulatedLibrary>(SimulatedLibrary::programmers(count));
    for (const std::string& port : absent_) station_->unplug(port);
    PagerSettings settings;
    settings.function.language = language;
    applyIdentity(settings, identityAt(0));
    writeDefaultImage(settings);
    start(*station_, pauses);
    // The boxes are the technician's choice for the run: no image sets them.
    for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}}) {
      window_->tabControl()->tabBar()->setCurrentIndex(page);
      QTest::keyClick(window_->page(page)->control(box), Qt::Key_Space);
    }
  }
  void startStation(std::size_t count) { startStation(count, recordedPauses_); }

  // Pager `pager` holds an image of `settings`.
  void putPager(std::size_t pager, PagerSettings settings) {
    ConfigImage image;
    encodeImage(settings, image, test::kTestLocalTime);
    station_->flash(pager).loadImage(image);
  }
  Identity pagerIdentity(std::size_t pager) const {
    PagerSettings held;
    decodeSettings(station_->flash(pager).toImage(), held);
    return identityOf(held);
  }
  ProgrammerCard* card(const std::string& port) const { return window_->stationPanel()->card(port); }
  std::vector<LogRecord> logged() const {
    return queryRecords(*std::make_unique<SqliteLog>(log_.location), {}).records;
  }
  // F6, its questions answered by `answer` (No when it is not given), until the round has ended
  // with its summary, the only other box.
  SeenModal round(const std::function<bool(const QString& question)>& answer = {}) {
    std::vector<QString> asked;
    ModalWatcher watcher([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box && box->button(QMessageBox::Yes)) {
        asked.push_back(box->text());
        box->button(answer && answer(box->text()) ? QMessageBox::Yes : QMessageBox::No)->click();
        return;
      }
      testing::closeModal(modal);
    });
    QTest::keyClick(window_.get(), Qt::Key_F6);
    EXPECT_TRUE(
        waitUntil([&] { return !window_->transferBusy() && watcher.count() == asked.size() + 1; }, 60000));
    questions_ = asked;
    return watcher.seen().empty() ? SeenModal{} : watcher.seen().back();
  }

  std::vector<std::string> absent_;  // unplugged before the window starts
  std::unique_ptr<SimulatedLibrary> station_;
  std::vector<QString> questions_;  // of the last round
};

TEST_F(MainWindowStation, OneProgrammerShowsNoCardsAndKeepsTheWindowsSize) {
  start();
  const QSize size = window_->size();
  EXPECT_FALSE(window_->stationPanel()->isVisible());
  EXPECT_FALSE(menuItem("stationCards")->isVisible());
  QTest::qWait(2 * kTimerPeriodMs);
  EXPECT_EQ(window_->size(), size);
}

TEST_F(MainWindowStation, CardsFollowTheProgrammersPluggedInAndOut) {
  absent_ = {"1-2"};
  startStation(3);
  StationPanel* panel = window_->stationPanel();
  ASSERT_TRUE(panel->isVisible());
  ASSERT_EQ(panel->cards().size(), 2U);
  const int withCards = window_->height();
  EXPECT_EQ(panel->geometry().bottom() + 1, withCards);

  // A card appears in port order, and greys out while its programmer is unplugged.
  station_->plugIn("1-2");
  ASSERT_TRUE(waitUntil([&] { return panel->cards().size() == 3; }));
  EXPECT_EQ(panel->cards()[1]->port(), "1-2");
  EXPECT_EQ(panel->cards()[1]->state(), CardState::ready);
  station_->unplug("1-3");
  ASSERT_TRUE(waitUntil([&] { return card("1-3")->state() == CardState::absent; }));
  EXPECT_FALSE(card("1-3")->isEnabled());
  EXPECT_EQ(card("1-3")->findChild<QLabel*>("state")->text(), "absent");

  // The technician hides the cards: the window is as high as without them.
  menuItem("stationCards")->trigger();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_LT(window_->height(), withCards);
  menuItem("stationCards")->trigger();
  EXPECT_EQ(window_->height(), withCards);
}

TEST_F(MainWindowStation, ARoundWritesFourDistinctIdentitiesFromTheSeries) {
  startStation(4);
  // Each card shows the identity its pager gets, as the pages are edited.
  const auto upcoming = [&](std::size_t i) {
    return QStringLiteral("Address 1: %1\nSerial number: %2")
        .arg(identityAt(i).address1)
        .arg(QString::fromStdString(identityAt(i).serialNumber));
  };
  ASSERT_TRUE(waitUntil([&] { return card("1-4")->findChild<QLabel*>("identity")->text() == upcoming(3); }));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(card("1-" + std::to_string(i + 1))->findChild<QLabel*>("identity")->text(), upcoming(i));
  const SeenModal summary = round();
  EXPECT_EQ(summary.icon, QMessageBox::Information);
  EXPECT_EQ(summary.text,
            "The round has ended: 4 written, 0 failed, 0 refused.\n\nWritten:\n"
            "1-1: address 1 1000, serial number 0000000001\n1-2: address 1 1001, serial number 0000000002\n"
            "1-3: address 1 1002, serial number 0000000003\n1-4: address 1 1003, serial number 0000000004");
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pagerIdentity(i), identityAt(i));
    ProgrammerCard* written = card("1-" + std::to_string(i + 1));
    EXPECT_EQ(written->state(), CardState::verified);
    EXPECT_EQ(written->outcome(), QString::fromUtf8(kWriteOkMessage));
    EXPECT_EQ(written->progress()->value(), written->progress()->maximum());
  }
  const std::vector<LogRecord> records = logged();
  ASSERT_EQ(records.size(), 4U);
  for (const LogRecord& record : records) EXPECT_EQ(record.outcome, kWriteOkMessage);
  // The pages go on from the pager after the round's last, and are saved so.
  EXPECT_EQ(identityOf(window_->settings()), identityAt(4));
  EXPECT_FALSE(window_->hasUnsavedEdits());
  EXPECT_TRUE(button(kWriteButton)->isEnabled());
}

TEST_F(MainWindowStation, ARoundTakesEachPagersIdentityFromThePoolAndStopsWhereItIsUsedUp) {
  ASSERT_TRUE(SqliteLog(log_.location).createPool({"order-7", 5000, 5002, 1, "0000000701", "0000000799"}).ok);
  startStation(4);
  choosePool("order-7");
  EXPECT_EQ(card("1-1")->findChild<QLabel*>("identity")->text(),
            "Address 1 and serial number\nfrom the pool order-7");
  const SeenModal summary = round();
  EXPECT_EQ(summary.icon, QMessageBox::Critical);
  EXPECT_EQ(summary.text,
            "The round has ended: 3 written, 0 failed, 1 refused.\n\nWritten:\n"
            "1-1: address 1 5000, serial number 0000000701\n1-2: address 1 5001, serial number 0000000702\n"
            "1-3: address 1 5002, serial number 0000000703\n\nRefused (not touched):\n"
            "1-4: from the pool order-7: Identity pool order-7 is used up.");
  EXPECT_FALSE(station_->flash(3).toImage().hasMagic());
  EXPECT_EQ(card("1-4")->state(), CardState::failed);
  EXPECT_EQ(card("1-4")->outcome(), "Identity pool order-7 is used up.");
  // The pages keep the identity the pool's last pager got, as a single WRITE leaves them.
  EXPECT_EQ(identityOf(window_->settings()), (Identity{5002, "0000000703"}));
}

// A manifest's rows go one to each programmer, in order; the pages keep their own identity, and the
// next round takes the rows left.
TEST_F(MainWindowStation, ARoundWritesTheManifestsNextRowsOneOnEachProgrammer) {
  startStation(4);
  const std::string file = path(QStringLiteral("order.csv")).toStdString();
  std::ofstream(file) << "address1,serialNumber\n";
  for (std::size_t row = 0; row < 5; ++row)
    std::ofstream(file, std::ios::app) << 7000 + row << ",000000070" << row << "\n";
  ASSERT_EQ(window_->chooseStartSource({}, file, "UTF-8"), QString());
  EXPECT_EQ(card("1-4")->findChild<QLabel*>("identity")->text(),
            "Address 1: 7003\nSerial number: 0000000703");
  round();
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pagerIdentity(i),
              (Identity{7000 + static_cast<std::uint32_t>(i), "000000070" + std::to_string(i)}));
    EXPECT_EQ(card("1-" + std::to_string(i + 1))->state(), CardState::verified);
  }
  EXPECT_EQ(identityOf(window_->settings()), identityAt(0));
  EXPECT_TRUE(window_->windowTitle().endsWith("manifest order.csv, row 5 of 5"))
      << window_->windowTitle().toStdString();
  const SeenModal last = round();
  EXPECT_EQ(last.text,
            "The round has ended: 1 written, 0 failed, 0 refused.\n\nWritten:\n"
            "1-1: address 1 7004, serial number 0000000704");
  EXPECT_EQ(pagerIdentity(0), (Identity{7004, "0000000704"}));
  EXPECT_EQ(pagerIdentity(1), (Identity{7001, "0000000701"}));
  for (const LogRecord& record : logged())
    EXPECT_NE(record.source.find("order.csv row "), std::string::npos) << record.source;
}

// Each pager of the round is kept in backups/ before it is written, as a single WRITE keeps it.
TEST_F(MainWindowStation, ARoundBacksUpEveryPagerFirst) {
  startStation(2);
  // A blank pager has nothing to keep: these hold an image each.
  for (std::size_t i = 0; i < 2; ++i)
    putPager(i, test::settingsWith({7000 + static_cast<std::uint32_t>(i), "0000007000"}));
  menuItem("backupBeforeWrite")->setChecked(true);
  EXPECT_TRUE(round().text.startsWith("The round has ended: 2 written, 0 failed, 0 refused."));
  EXPECT_EQ(QDir(path(QStringLiteral("backups"))).entryList(QDir::Files).size(), 2);
  for (const LogRecord& record : logged()) EXPECT_FALSE(record.backup.empty());
}

// Without the Inc and INC boxes a series would give every pager of the round the same identity.
TEST_F(MainWindowStation, ARoundOfOneIdentityInSeveralPagersIsRefused) {
  startStation(3);
  for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}}) {
    window_->tabControl()->tabBar()->setCurrentIndex(page);
    QTest::keyClick(window_->page(page)->control(box), Qt::Key_Space);
  }
  const SeenModal refusal = round();
  EXPECT_EQ(refusal.icon, QMessageBox::Critical);
  EXPECT_EQ(
      refusal.text,
      "2 pagers of this round would get the address 1 or serial number of an earlier pager of it, written at "
      "once: tick Inc on the \"Address set\" page and INC on the \"SPF set\" page, or choose an identity "
      "pool.\nNothing was written to the pager.");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(station_->flash(i).toImage().hasMagic());
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(button(kWriteButton)->isEnabled());
}

// The last two addresses a pager takes: two pagers are written, the other programmers sit out.
TEST_F(MainWindowStation, ASeriesThatRunsOutMidRoundWritesTheIdentitiesLeft) {
  startStation(4);
  window_->settings().address.address[0] = 2097150;
  window_->refreshAllPages();
  const SeenModal summary = round();
  EXPECT_TRUE(summary.text.startsWith("The round has ended: 2 written, 0 failed, 0 refused."))
      << summary.text.toStdString();
  EXPECT_EQ(pagerIdentity(1).address1, 2097151U);
  EXPECT_FALSE(station_->flash(2).toImage().hasMagic());
  EXPECT_EQ(card("1-3")->state(), CardState::ready);
}

TEST_F(MainWindowStation, AFaultOnOneProgrammerFailsItsPagerOnly) {
  startStation(4);
  station_->injectFault({LinkFault::failedWrite, 200, "1-2"});
  const SeenModal summary = round();
  EXPECT_EQ(summary.icon, QMessageBox::Critical);
  EXPECT_TRUE(summary.text.startsWith("The round has ended: 3 written, 1 failed, 0 refused."));
  EXPECT_TRUE(summary.text.contains("Failed:\n1-2: address 1 1001, serial number 0000000002: " +
                                    QString::fromUtf8(kLinkFailureMessage)));
  for (std::size_t i : {0U, 2U, 3U}) EXPECT_EQ(pagerIdentity(i), identityAt(i));
  EXPECT_EQ(card("1-2")->state(), CardState::failed);
  EXPECT_EQ(card("1-2")->outcome(), QString::fromUtf8(kLinkFailureMessage));
  // The next identity is the one after the last written: none is written twice.
  EXPECT_EQ(identityOf(window_->settings()), identityAt(4));
  // The programmer struck opens again for the next round.
  EXPECT_TRUE(round().text.startsWith("The round has ended: 4 written"));
}

TEST_F(MainWindowStation, AProgrammerUnpluggedMidRoundFailsItsOwnCard) {
  test::GatedPauses gate;
  startStation(4, gate);
  ModalWatcher watcher;
  QTest::keyClick(window_.get(), Qt::Key_F6);
  ASSERT_TRUE(waitUntil([&] { return card("1-3")->state() == CardState::writing; }));
  EXPECT_TRUE(window_->transferBusy());
  EXPECT_FALSE(button(kSaveButton)->isEnabled());
  station_->unplug("1-3");
  gate.open();
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  EXPECT_TRUE(watcher.seen()[0].text.startsWith("The round has ended: 3 written, 1 failed, 0 refused."));
  // The card fails, and the next tick may already have found the programmer gone: an absent card
  // keeps the outcome of its last pager.
  ASSERT_TRUE(waitUntil([&] { return card("1-3")->state() == CardState::absent; }));
  EXPECT_EQ(card("1-3")->outcome(), QString::fromUtf8(kLinkFailureMessage));
  EXPECT_EQ(card("1-4")->state(), CardState::verified);
}

TEST_F(MainWindowStation, ClosingDuringARoundAsksAndEndsOnceItHasEnded) {
  test::GatedPauses gate;
  startStation(2, gate);
  QTest::keyClick(window_.get(), Qt::Key_F6);
  ASSERT_TRUE(waitUntil([&] { return window_->transferBusy(); }));
  QString question;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->button(QMessageBox::Yes)) {
      question = box->text();
      box->button(QMessageBox::Yes)->click();
      return;
    }
    testing::closeModal(modal);
  });
  testing::endWindow(*window_, testing::Ending::escape);
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  EXPECT_EQ(question, "A round of WRITEs is under way. Close the window once it has ended?");
  EXPECT_TRUE(window_->isVisible());
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return !window_->isVisible(); }));
  EXPECT_EQ(watcher.count(), 2U);
  EXPECT_EQ(pagerIdentity(1), identityAt(1));
}

TEST_F(MainWindowStation, ReadAsksWhichProgrammerAndCancelReadsNothing) {
  startStation(3);
  PagerSettings held = test::settingsWith({7777, "0000007777"});
  held.function.language = 2;
  putPager(2, held);
  for (const bool cancel : {true, false}) {
    QStringList offered;
    ModalWatcher watcher([&](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      if (!dialog) return testing::closeModal(modal);
      offered = dialog->comboBoxItems();
      dialog->setTextValue("Programmer 1-3");
      if (cancel)
        dialog->reject();
      else
        dialog->accept();
    });
    button(kReadButton)->click();
    ASSERT_TRUE(transferEnded(*window_, watcher, cancel ? 1 : 2));
    EXPECT_EQ(offered, QStringList({"Programmer 1-1", "Programmer 1-2", "Programmer 1-3"}));
    EXPECT_EQ(window_->settings().address.address[0], cancel ? kFirstAddress : 7777U);
    if (!cancel) {
      EXPECT_EQ(watcher.seen()[1].text, QString::fromUtf8(kReadOkMessage));
    }
  }
}

TEST_F(MainWindowStation, SpeaksTheWindowsChinese) {
  startStation(2, recordedPauses_, 0);
  EXPECT_EQ(card("1-1")->findChild<QLabel*>("title")->text(), "编程器 1-1");
  EXPECT_EQ(card("1-1")->findChild<QLabel*>("state")->text(), "就绪");
  EXPECT_EQ(menuItem("stationCards")->text(), "编程器卡片(&R)");
  const SeenModal summary = round();
  EXPECT_EQ(summary.text,
            "本轮写码结束：写入2台，失败0台，拒绝0台。\n\n已写入：\n1-1：地址1 1000，序列号0000000001\n"
            "1-2：地址1 1001，序列号0000000002");
  EXPECT_EQ(card("1-2")->findChild<QLabel*>("state")->text(), "已校验");
}

// pagerctl's table of cases on the round's first programmer, the second writing the next identity:
// the window writes exactly where pagerctl does, each question naming its programmer.
class StationDuplicateTable : public MainWindowStation,
                              public ::testing::WithParamInterface<test::DuplicateCase> {};

TEST_P(StationDuplicateTable, WritesWherePagerctlWrites) {
  const test::DuplicateCase& c = GetParam();
  ASSERT_EQ(SqliteLog(log_.location).record(test::earlierRecord(c)), "");
  startStation(2);
  if (const std::optional<PagerSettings> held = test::pagerSettings(c)) putPager(0, *held);
  const ConfigImage before = station_->flash(0).toImage();
  applyIdentity(window_->settings(), {test::kGuardedAddress, test::kGuardedSerial});
  window_->refreshAllPages();

  const SeenModal summary = round([&](const QString&) { return c.forced; });
  for (const QString& question : questions_)
    EXPECT_TRUE(question.startsWith("Programmer 1-1\n\n")) << question.toStdString();
  EXPECT_EQ(questions_.empty(), c.written && !c.forced);
  if (c.written)
    EXPECT_EQ(pagerIdentity(0), (Identity{test::kGuardedAddress, test::kGuardedSerial}));
  else
    EXPECT_EQ(station_->flash(0).toImage(), before);
  EXPECT_EQ(pagerIdentity(1), (Identity{test::kGuardedAddress + 1, "0000000002"}));
  EXPECT_TRUE(
      summary.text.startsWith(QStringLiteral("The round has ended: %1 written").arg(c.written ? 2 : 1)));
}

INSTANTIATE_TEST_SUITE_P(PagerctlCases, StationDuplicateTable, ::testing::ValuesIn(test::duplicateCases()),
                         [](const auto& info) { return testing::testName(info.param.name); });

}  // namespace
}  // namespace pager
