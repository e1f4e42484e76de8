// The window refuses what pagerctl refuses: an identity the log has seen written into another
// pager is written only once the technician has said Yes, No being the default.

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <cctype>

#include "MainWindowFixture.h"
#include "image/ImageCodec.h"
#include "link/TransferObserver.h"
#include "link/sim/LinkFault.h"
#include "log/SqliteLog.h"
#include "support/DuplicateCases.h"

namespace pager {
namespace {

using testing::ModalWatcher;
using testing::transferEnded;

constexpr std::uint32_t kAddress = 1234567;
const std::string kSerialNumber = "0000000101";

// What the pager on the programmer holds before the WRITE.
enum class Pager { blank, same, another };

struct DuplicateCase {
  const char* name;
  Pager pager;
  bool backup;                 // "Back up the pager before WRITE" ticked
  std::optional<bool> answer;  // to the question; none: no question is asked
  QString question;            // its text
};

void PrintTo(const DuplicateCase& c, std::ostream* out) { *out << c.name; }

const QString kAnotherPager = QStringLiteral(
    "This identity is in a pager already: address 1 1234567 and serial number 0000000101 were written into "
    "another pager on 2026-12-18T04:13:36Z by tech on bench-2, from orders.csv row 3.\nWrite it anyway?");
const QString kBlankPager = QStringLiteral(
    "This identity is in a pager already: address 1 1234567 and serial number 0000000101 were written into "
    "a pager on 2026-12-18T04:13:36Z by tech on bench-2, from orders.csv row 3.\nThe pager on the programmer "
    "holds no serial number to tell it from that one.\nWrite it anyway?");

// A log that holds the identity this window's default.sav gives.
class IdentityInTheLog : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    QSettings().remove(QStringLiteral("backupBeforeWrite"));
    // The pager that got this identity first.
    LogRecord earlier;
    earlier.time = "2026-12-18T04:13:36Z";
    earlier.host = "bench-2";
    earlier.user = "tech";
    earlier.kind = TransferKind::write;
    earlier.outcome = kWriteOkMessage;
    earlier.address[0] = kAddress;
    earlier.serialNumber = kSerialNumber;
    earlier.source = "orders.csv row 3";
    ASSERT_EQ(SqliteLog(log_.location).record(earlier), "");
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    QSettings().remove(QStringLiteral("backupBeforeWrite"));
  }

  // The pager on the programmer, holding `serialNumber` under another address 1.
  void attachPager(const std::string& serialNumber) {
    PagerSettings held;
    held.address.address[0] = 7654321;
    held.function.serialNumber = serialNumber;
    ConfigImage image;
    encodeImage(held, image, test::kTestLocalTime);
    library_.flash().loadImage(image);
  }

  std::size_t logged() {
    return queryRecords(*std::make_unique<SqliteLog>(log_.location), {}).records.size();
  }

  // default.sav, in English, gives the identity the log holds.
  void writeDefaultIdentity() {
    PagerSettings settings;
    settings.function.language = 2;
    settings.address.address[0] = kAddress;
    settings.function.serialNumber = kSerialNumber;
    writeDefaultImage(settings);
  }
};

class MainWindowDuplicate : public IdentityInTheLog, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(MainWindowDuplicate, AsksBeforeWritingAnIdentityOfAnotherPager) {
  const DuplicateCase& c = GetParam();
  if (c.pager == Pager::same) attachPager(kSerialNumber);
  if (c.pager == Pager::another) attachPager("0000000999");
  const ConfigImage before = library_.flash().toImage();
  writeDefaultIdentity();
  start();
  window_->findChild<QAction*>(QStringLiteral("backupBeforeWrite"))->setChecked(c.backup);

  bool noIsTheDefault = false;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->button(QMessageBox::Yes)) {
      noIsTheDefault = box->defaultButton() == box->button(QMessageBox::No);
      box->button(c.answer.value_or(false) ? QMessageBox::Yes : QMessageBox::No)->click();
      return;
    }
    testing::closeModal(modal);
  });
  button(kWriteButton)->click();
  const bool written = c.answer.value_or(true);
  ASSERT_TRUE(transferEnded(*window_, watcher, (c.answer ? 1 : 0) + (written ? 1 : 0)));

  if (c.answer) {
    EXPECT_EQ(watcher.seen()[0].text, c.question);
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(watcher.seen()[0].owner, window_.get());
    EXPECT_TRUE(noIsTheDefault);
  }
  if (written) {
    EXPECT_EQ(watcher.seen().back().text, QString::fromUtf8(kWriteOkMessage));
    EXPECT_EQ(library_.flash().toImage(), window_->image());
    EXPECT_EQ(logged(), 2U);
  } else {
    EXPECT_EQ(library_.flash().toImage(), before) << "No leaves the pager untouched";
    EXPECT_EQ(logged(), 2U) << "the earlier pager's record, and this one's refusal";
    EXPECT_FALSE(window_->hasUnsavedEdits()) << "the settings are still default.sav's";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pagers, MainWindowDuplicate,
    ::testing::Values(DuplicateCase{"SamePagerAgain", Pager::same, false, std::nullopt, {}},
                      DuplicateCase{"SamePagerAgainAfterItsBackup", Pager::same, true, std::nullopt, {}},
                      DuplicateCase{"AnotherPagerAnsweredNo", Pager::another, false, false, kAnotherPager},
                      DuplicateCase{"AnotherPagerAnsweredYes", Pager::another, false, true, kAnotherPager},
                      DuplicateCase{"AnotherPagerAfterItsBackup", Pager::another, true, false, kAnotherPager},
                      DuplicateCase{"BlankPager", Pager::blank, false, false, kBlankPager},
                      DuplicateCase{"BlankPagerWithTheBackupOn", Pager::blank, true, true, kBlankPager}),
    [](const auto& info) { return std::string(info.param.name); });

// pagerctl's table of cases, through the window: the window writes exactly where pagerctl does,
// a forced case being Yes to its question and every other question answered No, its default.
class WindowDuplicateTable : public testing::MainWindowTest,
                             public ::testing::WithParamInterface<test::DuplicateCase> {};

TEST_P(WindowDuplicateTable, WritesWherePagerctlWrites) {
  const test::DuplicateCase& c = GetParam();
  ASSERT_EQ(SqliteLog(log_.location).record(test::earlierRecord(c)), "");
  putPager(test::pagerSettings(c));
  const ConfigImage before = library_.flash().toImage();
  PagerSettings settings = test::guardedSettings();
  settings.function.language = 2;
  writeDefaultImage(settings);
  start();

  // Every forced case is one the window asks about, and Yes to it is followed by "Write OK!!!".
  const testing::WriteAnswered wrote = writeAnswering(c.forced, c.forced ? 2 : 1);
  if (c.written) {
    EXPECT_EQ(wrote.seen.back().text, QString::fromUtf8(kWriteOkMessage));
    EXPECT_EQ(library_.flash().toImage(), window_->image());
  } else {
    EXPECT_EQ(wrote.questions, 1U);
    EXPECT_EQ(library_.flash().toImage(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(PagerctlCases, WindowDuplicateTable, ::testing::ValuesIn(test::duplicateCases()),
                         [](const auto& info) { return testing::testName(info.param.name); });

// The serial number could not be read back: nothing was written, and nothing is recorded.
TEST_F(IdentityInTheLog, AReadBackThatFailsLeavesThePagerAsItWas) {
  attachPager("0000000999");
  const ConfigImage before = library_.flash().toImage();
  writeDefaultIdentity();
  start();
  library_.injectFault(LinkFault::failedWrite, 0);
  ModalWatcher watcher;
  button(kWriteButton)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(kLinkFailureMessage));
  EXPECT_EQ(library_.flash().toImage(), before);
  EXPECT_EQ(logged(), 1U);
}

}  // namespace
}  // namespace pager
