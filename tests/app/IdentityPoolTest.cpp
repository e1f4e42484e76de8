// "Identity pool…": the dialog that lists the log's pools, shows one and chooses the pool the
// window's WRITEs take their identities from; and those WRITEs, each taking the pool's next
// identity, finishing it as the pager ended, and refused with the pager untouched when the pool
// gives none.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "MainWindowFixture.h"
#include "app/IdentityPoolDialog.h"
#include "app/PageTabs.h"
#include "image/ImageCodec.h"
#include "link/TransferObserver.h"
#include "link/sim/LinkFault.h"
#include "log/SqliteLog.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

using testing::ModalWatcher;
using testing::transferEnded;
using testing::waitUntil;

// The header page's command: the last page of a WRITE's 1708 packets, 18 each.
constexpr std::uint32_t kHeaderPageCommand = 1708 - 18;

QString stateOf(const IdentityPoolDialog& dialog) { return dialog.findChild<QLabel*>("state")->text(); }
QListWidget* poolList(const IdentityPoolDialog& dialog) { return dialog.findChild<QListWidget*>("pools"); }

class IdentityPoolTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SqliteLog log(log_.location);
    // Pools apart from each other, as the log wants them.
    for (const PoolRanges& made : {PoolRanges{"order-17", 1000, 1040, 10, "0000000501", "0000000599"},
                                   PoolRanges{"order-18", 2000, 2000, 1, "0000000601", "0000000699"}})
      ASSERT_TRUE(log.createPool(made).ok);
  }

  PoolReport report(const std::string& pool) { return SqliteLog(log_.location).showPool(pool); }
  std::vector<LogRecord> logged() {
    return queryRecords(*std::make_unique<SqliteLog>(log_.location), {}).records;
  }

  // The window started in English with `pool` chosen, both increments on as for a series.
  void startWithPool(const std::string& pool) {
    PagerSettings settings;
    settings.function.language = 2;
    settings.address.address[0] = 7000;
    settings.address.inc = 1;
    settings.function.serialNumber = "0000000042";
    settings.function.serialNumberInc = 1;
    writeDefaultImage(settings);
    start();
    choosePool(pool);
  }

  // WRITE, ended with `messages` boxes shown in all.
  void write(const ModalWatcher& watcher, std::size_t messages) {
    ASSERT_TRUE(waitUntil([this] { return button(kWriteButton)->isEnabled(); }));
    button(kWriteButton)->click();
    ASSERT_TRUE(transferEnded(*window_, watcher, messages));
  }

  PagerSettings pagerHolds() {
    PagerSettings held;
    decodeSettings(library_.flash().toImage(), held);
    return held;
  }
};

TEST_F(IdentityPoolTest, TheDialogListsThePoolsAndShowsTheOneChosen) {
  {
    SqliteLog log(log_.location);
    for (int i = 0; i < 2; ++i)
      ASSERT_EQ(log.takeIdentity("order-17", "bench-1 1-1").outcome, TakeResult::Outcome::taken);
  }
  IdentityPoolDialog dialog(log_.location, "order-17", false);
  dialog.show();
  QListWidget* pools = poolList(dialog);
  ASSERT_EQ(pools->count(), 2);
  EXPECT_EQ(pools->item(0)->text(), "order-17");
  EXPECT_EQ(pools->item(1)->text(), "order-18");
  EXPECT_EQ(pools->currentItem()->text(), "order-17") << "the pool in use is the one chosen";
  EXPECT_EQ(stateOf(dialog),
            "Address 1: 1000 to 1040, step 10\nSerial numbers: 0000000501 to 0000000599\n"
            "Identities: 5\nWritten: 0\nSpoiled: 0\nTaken, not finished: 2\nUsed elsewhere: 0\nFree: 3");
  EXPECT_EQ(dialog.findChild<QLabel*>("chosen")->text(),
            "Each WRITE takes its address 1 and serial number from pool order-17.");
  pools->setCurrentRow(1);
  EXPECT_TRUE(stateOf(dialog).endsWith(
      "Identities: 1\nWritten: 0\nSpoiled: 0\nTaken, not finished: 0\nUsed elsewhere: 0\nFree: 1"))
      << stateOf(dialog).toStdString();
}

// What each of the dialog's buttons leaves the window's choice at.
TEST_F(IdentityPoolTest, UseThisPoolNoPoolAndClose) {
  struct Case {
    const char* button;
    bool accepted;
    std::string pool;  // the choice, once accepted
  };
  for (const Case& c : {Case{"use", true, "order-17"}, Case{"noPool", true, ""}, Case{"close", false, ""}}) {
    SCOPED_TRACE(c.button);
    IdentityPoolDialog dialog(log_.location, "order-18", false);
    dialog.show();
    poolList(dialog)->setCurrentRow(0);
    dialog.findChild<QPushButton*>(c.button)->click();
    EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
    if (c.accepted) {
      EXPECT_EQ(dialog.pool(), c.pool);
    }
  }
}

// Tab goes round every control of the dialog: the list, Use this pool, No pool and Close.
TEST_F(IdentityPoolTest, TabReachesEveryControl) {
  IdentityPoolDialog dialog(log_.location, "order-18", true);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  poolList(dialog)->setFocus();
  QStringList reached;
  for (int stop = 0; stop < 4; ++stop) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    reached << focused->objectName();
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  reached.sort();
  EXPECT_EQ(reached, QStringList({"close", "noPool", "pools", "use"}));
  EXPECT_EQ(QApplication::focusWidget(), poolList(dialog)) << "round again to the list";
}

TEST_F(IdentityPoolTest, ALogWithoutPoolsOrUnreadableIsSaidAndNothingCanBeUsed) {
  struct Case {
    const char* name;
    std::string location;
    QString state;
  };
  const std::string empty = path("empty.sqlite3").toStdString();
  SqliteLog{empty};
  const std::string unreadable = path("unreadable.sqlite3").toStdString();
  { std::ofstream(unreadable) << "not a database"; }
  // The dialog only reads: a log that is not there yet is not made.
  const std::string missing = path("missing.sqlite3").toStdString();
  for (const Case& c :
       {Case{"no pools", empty,
             "The programming log holds no identity pool; pagerctl pool create makes one."},
        Case{"unreadable", unreadable, "The programming log cannot be read: "},
        Case{"missing", missing, "The programming log cannot be read: " + QString::fromStdString(missing)}}) {
    SCOPED_TRACE(c.name);
    IdentityPoolDialog dialog(c.location, "", false);
    dialog.show();
    EXPECT_EQ(poolList(dialog)->count(), 0);
    EXPECT_TRUE(stateOf(dialog).startsWith(c.state)) << stateOf(dialog).toStdString();
    EXPECT_FALSE(dialog.findChild<QPushButton*>("use")->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>("chosen")->text(),
              "No pool is used: each WRITE writes the address 1 and serial number of the pages.");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(IdentityPoolTest, SpeaksTheWindowsChinese) {
  IdentityPoolDialog dialog(log_.location, "", true);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "号码池");
  EXPECT_EQ(dialog.findChild<QPushButton*>("use")->text(), "使用此号码池");
  EXPECT_EQ(dialog.findChild<QPushButton*>("noPool")->text(), "不用号码池");
  EXPECT_TRUE(
      stateOf(dialog).startsWith("地址1：1000至1040，步长10\n序列号：0000000501至0000000599\n号码总数：5"))
      << stateOf(dialog).toStdString();
}

// In the window's menu beside the log; with --no-log there is no pool to choose.
TEST_F(IdentityPoolTest, TheMenuItemFollowsTheLogAndIsOffWithoutOne) {
  for (const bool recording : {true, false}) {
    SCOPED_TRACE(recording);
    log_.recording = recording;
    start();
    const QList<QAction*> menu = window_->actions();
    const auto item = std::ranges::find(menu, menuItem("identityPool"));
    ASSERT_NE(item, menu.end());
    EXPECT_EQ((*(item - 1))->objectName(), "programmingLog");
    EXPECT_EQ((*item)->text(), "号码池(&I)…");
    EXPECT_EQ((*item)->isEnabled(), recording);
    EXPECT_EQ(window_->identityPool(), "") << "no pool is chosen at the start";
    window_.reset();
  }
}

TEST_F(IdentityPoolTest, EachWriteTakesThePoolsNextIdentityAndThePoolShowsThemWritten) {
  startWithPool("order-17");
  ASSERT_EQ(window_->identityPool(), "order-17");
  ModalWatcher watcher;
  for (std::size_t n = 0; n < 3; ++n) {
    ASSERT_NO_FATAL_FAILURE(write(watcher, n + 1));
    EXPECT_EQ(watcher.seen()[n].text, QString::fromUtf8(kWriteOkMessage));
    const std::uint32_t address = 1000 + 10 * static_cast<std::uint32_t>(n);
    const std::string serial = "000000050" + std::to_string(n + 1);
    EXPECT_EQ(pagerHolds().address.address[0], address);
    EXPECT_EQ(pagerHolds().function.serialNumber, serial);
    // The pool, not the increments, numbers the series: the pages show what the pager got.
    EXPECT_EQ(window_->settings().address.address[0], address);
    EXPECT_EQ(window_->settings().function.serialNumber, serial);
  }
  const PoolReport pool = report("order-17");
  EXPECT_EQ(pool.written, 3U);
  EXPECT_EQ(pool.taken, 0U);
  EXPECT_EQ(pool.free, 2U);
  for (const LogRecord& record : logged()) EXPECT_EQ(record.pool, "order-17");
  EXPECT_EQ(report("order-18").free, 1U) << "the other pool is left alone";
}

// The pages hold the last identity a pool gave; advanced, it would be outside the pool, and a pool
// would later meet it in a pager. Leaving the pools, the pages get back what they had before.
TEST_F(IdentityPoolTest, LeavingThePoolsGivesThePagesBackTheirIdentity) {
  startWithPool("order-17");
  // Both increments ticked, as the technician ticks them for a series.
  for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}}) {
    window_->tabControl()->tabBar()->setCurrentIndex(page);
    QTest::keyClick(window_->page(page)->control(box), Qt::Key_Space);
  }
  // One watcher at a time: the pool dialog has its own.
  const auto writeOk = [this] {
    ModalWatcher watcher;
    write(watcher, 1);
    EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(kWriteOkMessage));
  };
  ASSERT_NO_FATAL_FAILURE(writeOk());
  ASSERT_NO_FATAL_FAILURE(choosePool("order-18"));
  ASSERT_NO_FATAL_FAILURE(writeOk());
  ASSERT_EQ(window_->settings().address.address[0], 2000U);
  ASSERT_NO_FATAL_FAILURE(choosePool(""));
  EXPECT_EQ(identityOf(window_->settings()), (Identity{7000, "0000000042"}));
  EXPECT_TRUE(window_->hasUnsavedEdits()) << "the pager holds 2000, the pages no longer";

  // WRITE stores what the pages show: they show the identity given back.
  ASSERT_NO_FATAL_FAILURE(writeOk());
  EXPECT_EQ(identityOf(pagerHolds()), (Identity{7000, "0000000042"}));
  EXPECT_EQ(identityOf(window_->settings()), (Identity{7001, "0000000043"})) << "the increments number it";
  EXPECT_EQ(logged().back().pool, "");
  for (const char* pool : {"order-17", "order-18"}) {
    EXPECT_EQ(report(pool).written, 1U) << pool;
    EXPECT_EQ(report(pool).taken, 0U) << pool;
  }
}

// A READ while a pool is chosen gives the pages a pager's settings: leaving the pools then gives
// back that pager's identity, not the one the pages had before the READ.
TEST_F(IdentityPoolTest, LeavingThePoolsAfterAReadGivesBackThePagersIdentity) {
  PagerSettings pager;
  pager.function.language = 2;
  applyIdentity(pager, {8000, "0000000080"});
  putPager(pager);
  startWithPool("order-17");
  {
    ModalWatcher watcher;
    button(kReadButton)->click();
    ASSERT_TRUE(transferEnded(*window_, watcher, 1));
    ASSERT_EQ(watcher.seen()[0].text, QString::fromUtf8(kReadOkMessage));
  }
  {
    ModalWatcher watcher;
    ASSERT_NO_FATAL_FAILURE(write(watcher, 1));
  }
  ASSERT_EQ(window_->settings().address.address[0], 1000U);
  ASSERT_NO_FATAL_FAILURE(choosePool(""));
  EXPECT_EQ(identityOf(window_->settings()), (Identity{8000, "0000000080"}));
}

// The pool's first identity is in a pager already (written without the pool): the pool passes it
// over as used elsewhere, and the WRITE takes the next one, with no duplicate to ask about.
TEST_F(IdentityPoolTest, AnIdentityInAnotherPagerIsPassedOver) {
  LogRecord earlier = stampedRecord();
  earlier.outcome = kWriteOkMessage;
  earlier.address[0] = 1000;
  earlier.serialNumber = "0000000777";
  ASSERT_EQ(SqliteLog(log_.location).record(earlier), "");
  startWithPool("order-17");
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(write(watcher, 2));
  EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(kWriteOkMessage));
  // The technician hears of it: the pool's order has a hole, and another pager is in the way.
  EXPECT_EQ(watcher.seen()[1].icon, QMessageBox::Warning);
  EXPECT_TRUE(watcher.seen()[1].text.startsWith(
      "The identity pool passed over identities that other pagers hold, and gave the next one:\n"
      "address 1 1000 of pool order-17 is used elsewhere: "))
      << watcher.seen()[1].text.toStdString();
  EXPECT_EQ(pagerHolds().address.address[0], 1010U);
  EXPECT_EQ(pagerHolds().function.serialNumber, "0000000502");
  const PoolReport pool = report("order-17");
  EXPECT_EQ(pool.usedElsewhere, 1U);
  EXPECT_EQ(pool.written, 1U);
  EXPECT_EQ(pool.free, 3U);
}

// A WRITE that fails gives its identity back before the header page began, and keeps it spoiled
// after: the pager may hold it then.
struct FailedWrite {
  const char* name;
  std::uint32_t packet;  // the WRITE's packet that fails
  bool headerBegun;
  std::uint32_t nextAddress;  // what the next WRITE takes
};
void PrintTo(const FailedWrite& c, std::ostream* out) { *out << c.name; }

class IdentityPoolFailedWrite : public IdentityPoolTest, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(IdentityPoolFailedWrite, GivesItsIdentityBackOrSpoilsIt) {
  const FailedWrite& c = GetParam();
  startWithPool("order-17");
  library_.injectFault(LinkFault::failedWrite, c.packet);
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(write(watcher, 1));
  EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(kLinkFailureMessage));
  ASSERT_EQ(logged().size(), 1U);
  EXPECT_EQ(logged()[0].pool, "order-17");
  EXPECT_EQ(logged()[0].headerBegun, c.headerBegun);
  EXPECT_EQ(report("order-17").spoiled, c.headerBegun ? 1U : 0U);
  EXPECT_EQ(report("order-17").taken, 0U);

  // The programmer opens again at a tick.
  ASSERT_NO_FATAL_FAILURE(write(watcher, 2));
  EXPECT_EQ(watcher.seen()[1].text, QString::fromUtf8(kWriteOkMessage));
  EXPECT_EQ(pagerHolds().address.address[0], c.nextAddress);
  EXPECT_EQ(report("order-17").written, 1U);
}

INSTANTIATE_TEST_SUITE_P(Faults, IdentityPoolFailedWrite,
                         ::testing::Values(FailedWrite{"BeforeTheHeaderPage", 0, false, 1000},
                                           FailedWrite{"InTheHeaderPage", kHeaderPageCommand, true, 1010}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pool gives no identity: a box in the window's language says why, and the pager, the pages
// and the pool are as they were.
struct Refusal {
  const char* name;
  std::uint8_t language;
  enum class Log { usedUp, withoutThePool, unreadable } log;  // what the log is when WRITE starts
  const char* message;                                        // its beginning
  const char* recorded;  // the refusal's record, as pagerctl's; nullptr for none (no log to take it)
};
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

class IdentityPoolRefusal : public IdentityPoolTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(IdentityPoolRefusal, LeavesThePagerUntouched) {
  const Refusal& c = GetParam();
  PagerSettings settings;
  settings.function.language = c.language;
  writeDefaultImage(settings);
  start();
  ASSERT_NO_FATAL_FAILURE(choosePool("order-18"));
  // Meanwhile another station used the pool up, or the log the window uses changed.
  const std::filesystem::path other = path("other.sqlite3").toStdString();
  switch (c.log) {
    case Refusal::Log::usedUp:
      ASSERT_EQ(SqliteLog(log_.location).takeIdentity("order-18", "bench-1").outcome,
                TakeResult::Outcome::taken);
      break;
    case Refusal::Log::withoutThePool:
      SqliteLog{other};
      std::filesystem::rename(other, log_.location);
      break;
    case Refusal::Log::unreadable:
      std::ofstream(other) << "not a database";
      std::filesystem::rename(other, log_.location);
      break;
  }
  const ConfigImage before = library_.flash().toImage();
  const PagerSettings shown = window_->settings();
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(write(watcher, 1));
  EXPECT_TRUE(watcher.seen()[0].text.startsWith(QString::fromUtf8(c.message)))
      << watcher.seen()[0].text.toStdString();
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(library_.flash().toImage(), before);
  EXPECT_EQ(window_->settings(), shown);
  if (c.log == Refusal::Log::unreadable) return;
  const std::vector<LogRecord> records = logged();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].outcome, c.recorded);
  EXPECT_EQ(records[0].pool, "order-18");
  EXPECT_EQ(records[0].address[0], 0U) << "the pool gave the pager no identity";
}

INSTANTIATE_TEST_SUITE_P(
    Pools, IdentityPoolRefusal,
    ::testing::Values(
        Refusal{"UsedUp", 2, Refusal::Log::usedUp,
                "Identity pool order-18 is used up.\nNothing was written to the pager.",
                "refused: identity pool order-18 is used up"},
        Refusal{"Gone", 2, Refusal::Log::withoutThePool,
                "The programming log has no identity pool named order-18.\nNothing was written to the pager.",
                "refused: the log has no identity pool named order-18"},
        Refusal{"OutOfReach", 2, Refusal::Log::unreadable,
                "No identity could be taken from pool order-18: ", nullptr},
        Refusal{"UsedUpInChinese", 0, Refusal::Log::usedUp, "号码池order-18已用完。\n寻呼机未被写入。",
                "refused: identity pool order-18 is used up"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager
