#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTabBar>
#include <QTest>

#include "MainWindowFixture.h"
#include "app/PageTabs.h"
#include "app/PendingShortcut.h"
#include "files/ReadDump.h"
#include "image/ImageCodec.h"
#include "link/TransferObserver.h"
#include "link/sim/LinkFault.h"
#include "pages/ControlValue.h"
#include "pages/TemplatePage.h"
#include "support/GatedPauses.h"

namespace pager {
namespace {

using testing::MainWindowTest;
using testing::ModalWatcher;
using testing::transferEnded;
using testing::waitUntil;

// Every value the progress bar takes, and the value it had when each message appeared.
class ProgressRecorder {
 public:
  // QProgressBar emits valueChanged only when the value really changes, so repeated values are not
  // recorded. The connection captures this, so the recorder has to stay in place for as long as
  // the bar can still change.
  explicit ProgressRecorder(QProgressBar* bar) {
    QObject::connect(bar, &QProgressBar::valueChanged, [this](int value) { values.push_back(value); });
  }
  std::vector<int> values;
};

// Notes every change of a button's enabled state, so a short disabled spell is seen too.
class EnabledRecorder : public QObject {
 public:
  explicit EnabledRecorder(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<bool> states;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt sends EnabledChange after the state has switched, so isEnabled() already gives the new
    // state. The false below passes the event on to the button.
    if (event->type() == QEvent::EnabledChange) states.push_back(static_cast<QWidget*>(watched)->isEnabled());
    return false;
  }
};

// A box of the window: owned by it, captioned with its title.
void expectWindowMessage(const testing::SeenModal& seen, std::string_view text, QMessageBox::Icon icon,
                         const QWidget* window) {
  // A string_view need not end in a null character, so its size is passed along explicitly.
  EXPECT_EQ(seen.text, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  EXPECT_EQ(seen.icon, icon);
  EXPECT_EQ(seen.title, QString::fromUtf8(kWindowTitle));
  EXPECT_EQ(seen.owner, window);
}

// Gives 1, 2, ... last without a gap; countingUpTo(3) is {1, 2, 3}, and 0 gives an empty list.
std::vector<int> countingUpTo(int last) {
  std::vector<int> steps;
  for (int i = 1; i <= last; ++i) steps.push_back(i);
  return steps;
}

PagerSettings distinctiveSettings() {
  PagerSettings settings;
  settings.function.language = 2;
  settings.function.serialNumber = "0000000042";
  settings.function.logoText = "WELCOME TO THE PAGER";  // all 20 bytes: shorter ones come back padded
  settings.address.address[0] = 1234567;
  return settings;
}

TEST_F(MainWindowTest, WriteThenReadFromButtonToMessage) {
  start();
  showSettings(distinctiveSettings());
  std::vector<int> progressAtMessage;
  ModalWatcher watcher([&](QWidget* modal) {
    // The settings typed over the written ones are discarded when READ asks about them.
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Discard)) {
      box->button(QMessageBox::Discard)->click();
      return;
    }
    progressAtMessage.push_back(window_->progressBar()->value());
    testing::closeModal(modal);
  });
  ProgressRecorder progress(window_->progressBar());

  button(kWriteButton)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  expectWindowMessage(watcher.seen()[0], kWriteOkMessage, QMessageBox::Information, window_.get());
  EXPECT_EQ(progressAtMessage, std::vector{92});
  EXPECT_EQ(window_->progressBar()->maximum(), 92);
  std::vector<int> expected = countingUpTo(92);
  expected.push_back(0);
  EXPECT_EQ(progress.values, expected);
  EXPECT_EQ(library_.flash().toImage(), window_->image());
  EXPECT_TRUE(window_->image().hasMagic());

  showSettings(PagerSettings{});
  progress.values.clear();
  button(kReadButton)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 3));  // the question, then "Read OK!!!"
  expectWindowMessage(watcher.seen()[2], kReadOkMessage, QMessageBox::Information, window_.get());
  EXPECT_EQ(progressAtMessage, std::vector({92, 92}));
  EXPECT_EQ(progress.values, expected);
  EXPECT_EQ(window_->settings().function.serialNumber, "0000000042");
  EXPECT_EQ(window_->settings().function.logoText, "WELCOME TO THE PAGER");
  EXPECT_EQ(window_->settings().address.address[0], 1234567U);
  EXPECT_EQ(QFileInfo(path(kReadDumpName)).size(), static_cast<qint64>(kPageDumpSize));
}

// The first pager of a series, from F6 to "Write OK!!!": address 1 and the serial number on their
// pages, with both increment boxes checked. The boxes are the technician's choice for the run: no
// image sets them.
void writeWithIncrements(MainWindow& window, std::uint32_t address, const std::string& serialNumber,
                         const ModalWatcher& watcher) {
  PagerSettings settings = distinctiveSettings();
  settings.address.address[0] = address;
  settings.function.serialNumber = serialNumber;
  // Assigning to settings() changes only the data; refreshAllPages() then brings the controls in
  // line, so that the WRITE does not start from old values on the pages.
  window.settings() = settings;
  window.refreshAllPages();
  // Each page is selected before its box gets the key. Space toggles a check box, so this relies
  // on both boxes being unchecked beforehand, and the function is meant to be called once per
  // window.
  for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}}) {
    window.tabControl()->tabBar()->setCurrentIndex(page);
    QTest::keyClick(window.page(page)->control(box), Qt::Key_Space);
  }
  QTest::keyClick(&window, Qt::Key_F6);
  // A failing ASSERT returns from this helper only, not from the test that called it. Callers
  // therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(transferEnded(window, watcher, 1));
  expectWindowMessage(watcher.seen()[0], kWriteOkMessage, QMessageBox::Information, &window);
}

// The one WRITE of the window that keeps the real pauses between packets, as at a real pager.
TEST_F(MainWindowTest, VerifiedWriteAdvancesAddressOneAndTheSerialNumber) {
  start(realPauses_);
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(writeWithIncrements(*window_, 1234567, "0000000099", watcher));
  // The increments happen in the window after the WRITE has succeeded: 1234567 becomes 1234568,
  // and "0000000099" becomes "0000000100", still ten digits with leading zeros.
  EXPECT_EQ(window_->settings().address.address[0], 1234568U);
  EXPECT_EQ(window_->settings().function.serialNumber, "0000000100");
  // The pages show the next pager's identity.
  EXPECT_EQ(controlString(window_->page(kAddressPage)->control(1020)), "1234568");
  EXPECT_EQ(controlString(window_->page(kFunctionPage)->control(1006)), "0000000100");
  // The pager got the values before the increments.
  PagerSettings written;
  // Decoded from the flash rather than taken from the window, whose settings have already moved on
  // to the next pager.
  decodeSettings(library_.flash().toImage(), written);
  EXPECT_EQ(written.address.address[0], 1234567U);
  EXPECT_EQ(written.function.serialNumber, "0000000099");
}

// The last pager of a series: after it the increments have run past what a pager holds.
struct SeriesEnd {
  const char* name;
  std::uint8_t startLanguage;  // chooses the language of the window's captions and boxes
  std::uint32_t address;
  std::string serialNumber;
  std::string message;  // of the box that refuses the next WRITE
};

void PrintTo(const SeriesEnd& c, std::ostream* out) { *out << c.name; }

class MainWindowSeriesEnd : public MainWindowTest, public ::testing::WithParamInterface<SeriesEnd> {};

// The first WRITE still succeeds with the highest value, and its increment then leaves an identity
// that no pager can hold. From there WRITE, a second WRITE and SAVE must each end in an error box,
// with neither the flash nor the folder changed.
TEST_P(MainWindowSeriesEnd, NextWriteIsRefusedBeforeThePagerIsTouched) {
  writeDefaultImage(GetParam().startLanguage);
  start();
  ModalWatcher watcher;
  ASSERT_NO_FATAL_FAILURE(
      writeWithIncrements(*window_, GetParam().address, GetParam().serialNumber, watcher));
  // A copy of the flash after the last valid WRITE; the comparisons below would reveal even a
  // partly written pager.
  const ConfigImage lastPager = library_.flash().toImage();

  QTest::keyClick(window_.get(), Qt::Key_F6);
  ASSERT_TRUE(transferEnded(*window_, watcher, 2));
  expectWindowMessage(watcher.seen()[1], GetParam().message, QMessageBox::Critical, window_.get());
  EXPECT_EQ(library_.flash().toImage(), lastPager);
  QTest::keyClick(window_.get(), Qt::Key_F6);
  ASSERT_TRUE(transferEnded(*window_, watcher, 3))
      << "every WRITE is refused until another identity is typed";
  EXPECT_EQ(library_.flash().toImage(), lastPager);
  // Nor is the identity saved, for a LOAD and WRITE to program later.
  QTest::keyClick(window_.get(), Qt::Key_F2);
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 4; }));
  EXPECT_EQ(watcher.seen()[3].icon, QMessageBox::Critical);
  // Only the end of the text is compared, in the language of the captions; startLanguage 0 stands
  // for Chinese, as in the WRITE messages.
  EXPECT_TRUE(watcher.seen()[3].text.endsWith(GetParam().startLanguage == 0
                                                  ? QString::fromUtf8("未保存任何文件。")
                                                  : QStringLiteral("Nothing was saved.")))
      << watcher.seen()[3].text.toStdString();
  // default.sav comes from writeDefaultImage(); a second .sav file would mean that the refused
  // SAVE had stored something.
  EXPECT_EQ(QDir(folderPath()).entryList({"*.sav"}, QDir::Files), QStringList{"default.sav"});
}

// The messages contain the value after the increment: 2097151 + 1 = 2097152, and 9999999999 + 1 =
// 10000000000, which has eleven digits. With both out of range, one box lists both reasons,
// address first.
INSTANTIATE_TEST_SUITE_P(
    Identities, MainWindowSeriesEnd,
    ::testing::Values(SeriesEnd{"LastAddressInEnglish", 2, 2097151, "0000000042",
                                "Address 1 (2097152) is above 2097151, the highest receive address: enter "
                                "another address 1.\nNothing was written to the pager."},
                      SeriesEnd{"LastSerialNumberInChinese", 0, 1234567, "9999999999",
                                "序列号（10000000000）超过10位，请输入新的序列号。\n寻呼机未被写入。"},
                      SeriesEnd{"BothInChinese", 0, 2097151, "9999999999",
                                "地址1（2097152）超过最大接收地址2097151，请输入新的地址1。\n"
                                "序列号（10000000000）超过10位，请输入新的序列号。\n寻呼机未被写入。"}),
    [](const auto& info) { return std::string(info.param.name); });

// "Read Error!!!" says why, as pagerctl read does, in the language of the window's captions.
struct BlankPagerRead {
  const char* name;
  std::uint8_t startLanguage;
  std::string_view message;
};

void PrintTo(const BlankPagerRead& c, std::ostream* out) { *out << c.name; }

class MainWindowBlankPagerRead : public MainWindowTest,
                                 public ::testing::WithParamInterface<BlankPagerRead> {};

// Nothing has been written to the simulated pager, so its image lacks the magic. The READ must
// then leave no trace: settings unchanged, bar at 0 and no dump file.
TEST_P(MainWindowBlankPagerRead, EndsWithReadErrorAndItsReason) {
  writeDefaultImage(GetParam().startLanguage);
  start();
  // A copy, not a reference; otherwise the later comparison would hold the settings against
  // themselves.
  const PagerSettings before = window_->settings();
  ModalWatcher watcher;
  button(kReadButton)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  expectWindowMessage(watcher.seen()[0], GetParam().message, QMessageBox::Critical, window_.get());
  EXPECT_EQ(window_->progressBar()->value(), 0);
  EXPECT_EQ(window_->settings(), before);
  EXPECT_FALSE(QFileInfo::exists(path(kReadDumpName)));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MainWindowBlankPagerRead,
    ::testing::Values(
        BlankPagerRead{"English", 2,
                       "Read Error!!!\nThe pager holds no configuration: its image does not begin "
                       "with \"SUN9\" (a blank or erased pager)"},
        BlankPagerRead{"Chinese", 0,
                       "Read Error!!!\n寻呼机中没有配置：读出的映像不以“SUN9”开头（空白或已擦除的"
                       "寻呼机）"}),
    [](const auto& info) { return std::string(info.param.name); });

// A packet failure in the middle of a transfer, and whether it takes the programmer away.
struct MidTransferFault {
  const char* name;
  MainControl button;
  LinkFault fault;
  std::uint32_t packet;
};

void PrintTo(const MidTransferFault& c, std::ostream* out) { *out << c.name; }

class MainWindowLinkFailure : public MainWindowTest,
                              public ::testing::WithParamInterface<MidTransferFault> {};

// A lost packet must end in exactly one box, with both transfer buttons disabled until the timer
// has reopened the programmer. After that, a WRITE and a READ have to succeed in the same window.
TEST_P(MainWindowLinkFailure, ShowsOneMessageAndTheTimerReopensOnceTheProgrammerIsBack) {
  start();
  library_.injectFault(GetParam().fault, GetParam().packet);
  // Recorders are used because the buttons may be enabled again before the test can look. The
  // first recorded change has to be false, meaning that the button was disabled.
  EnabledRecorder readStates(button(kReadButton));
  EnabledRecorder writeStates(button(kWriteButton));
  ModalWatcher watcher;

  button(GetParam().button)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  expectWindowMessage(watcher.seen()[0], kLinkFailureMessage, QMessageBox::Critical, window_.get());
  ASSERT_FALSE(readStates.states.empty());
  EXPECT_FALSE(readStates.states.front());
  ASSERT_FALSE(writeStates.states.empty());
  EXPECT_FALSE(writeStates.states.front());
  // The bar stays where the failed packet left it.
  EXPECT_GT(window_->progressBar()->value(), 0);
  EXPECT_LT(window_->progressBar()->value(), 92);

  // With the programmer unplugged, three timer periods must pass without the buttons returning;
  // only then is it plugged in again. After a failed write it is still connected, so the test goes
  // straight to waiting.
  if (GetParam().fault == LinkFault::unplug) {
    QTest::qWait(3 * kTimerPeriodMs);
    EXPECT_FALSE(button(kReadButton)->isEnabled()) << "nothing to reopen while the programmer is out";
    EXPECT_FALSE(button(kWriteButton)->isEnabled());
    library_.plugInAfterPolls(2);
  }
  ASSERT_TRUE(
      waitUntil([&] { return button(kReadButton)->isEnabled() && button(kWriteButton)->isEnabled(); }));
  // Gives a second, unwanted failure box time to appear after the reopening.
  QTest::qWait(3 * kTimerPeriodMs);
  EXPECT_EQ(watcher.count(), 1U);

  // Both transfers work again.
  button(kWriteButton)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 2));
  expectWindowMessage(watcher.seen()[1], kWriteOkMessage, QMessageBox::Information, window_.get());
  // The READ depends on the WRITE just before it: in the UnpluggedDuringRead case the pager was
  // still blank, and reading a blank pager ends in an error.
  button(kReadButton)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 3));
  expectWindowMessage(watcher.seen()[2], kReadOkMessage, QMessageBox::Information, window_.get());
}

// Each packet number has to fall after the bar's first step and before its last, because the test
// expects a value strictly between 0 and 92.
INSTANTIATE_TEST_SUITE_P(
    Faults, MainWindowLinkFailure,
    ::testing::Values(MidTransferFault{"WriteLosesAPacket", kWriteButton, LinkFault::failedWrite, 300},
                      MidTransferFault{"UnpluggedDuringWrite", kWriteButton, LinkFault::unplug, 800},
                      MidTransferFault{"UnpluggedDuringRead", kReadButton, LinkFault::unplug, 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, SaveLoadAndEditsWaitForTheTransfer) {
  test::GatedPauses gate;  // holds the WRITE until the checks are done
  // The transfer waits on the gate in its pauses, so everything up to gate.open() is checked while
  // the WRITE is certainly unfinished.
  start(gate);
  int fileDialogs = 0;
  ModalWatcher watcher([&](QWidget* modal) {
    if (qobject_cast<QFileDialog*>(modal)) ++fileDialogs;
    testing::closeModal(modal);
  });

  button(kWriteButton)->click();
  EXPECT_TRUE(window_->transferBusy());
  EXPECT_FALSE(button(kSaveButton)->isEnabled());
  EXPECT_FALSE(button(kLoadButton)->isEnabled());
  EXPECT_FALSE(window_->page(kFunctionPage)->isEnabled());
  // READ stays enabled during a transfer, unlike SAVE and LOAD; a click on it is ignored instead,
  // as the second-request test below shows.
  EXPECT_TRUE(button(kReadButton)->isEnabled());
  // Called directly, past the disabled buttons, so both functions have to refuse by themselves
  // while a transfer is busy. The F3 key that follows is another route to LOAD which the disabled
  // button does not block.
  window_->saveImageFile();
  window_->loadImageFile();
  QTest::keyClick(window_.get(), Qt::Key_F3);
  // The key is carried out at a tick, and the LOAD it asks for once the tick is over.
  EXPECT_TRUE(waitUntil([] { return pendingShortcut == kNoShortcut; }));
  // Lets a LOAD queued by the tick run now, so that a dialog it opened would be counted before the
  // check below.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->transferBusy());
  EXPECT_EQ(fileDialogs, 0);

  gate.open();
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  expectWindowMessage(watcher.seen()[0], kWriteOkMessage, QMessageBox::Information, window_.get());
  ASSERT_TRUE(
      waitUntil([&] { return button(kSaveButton)->isEnabled() && button(kLoadButton)->isEnabled(); }));
  // Checked again after the transfer: requests made while it was busy are dropped, not kept for
  // later.
  EXPECT_EQ(fileDialogs, 0);
  EXPECT_EQ(pendingShortcut, kNoShortcut);
}

// A series is programmed with the keyboard: F6, Enter on "Write OK!!!", and on. The transfer
// hands the focus back where it found it, so the next Enter does what it did before the WRITE
// instead of reaching EXIT, the window's default button.
enum class FocusedControl { pageField, saveButton };
// Serves both PrintTo and the test names, so it must return only letters, digits or underscores.
std::string focusedName(FocusedControl control) {
  return control == FocusedControl::pageField ? "pageField" : "saveButton";
}
void PrintTo(FocusedControl control, std::ostream* out) { *out << focusedName(control); }
class FocusAfterTransfer : public MainWindowTest, public ::testing::WithParamInterface<FocusedControl> {};

TEST_P(FocusAfterTransfer, ReturnsWhereItWas) {
  start();
  QWidget* focused = button(kSaveButton);
  if (GetParam() == FocusedControl::pageField) {
    window_->tabControl()->tabBar()->setCurrentIndex(kFunctionPage);
    focused = window_->page(kFunctionPage)->control(1036);  // the logo text
  }
  QApplication::setActiveWindow(window_.get());
  focused->setFocus();
  ASSERT_EQ(window_->focusWidget(), focused);
  int fileDialogs = 0;
  // Message boxes are answered with Enter, as by a technician at the keyboard, and return before
  // the counter. Whatever else opens is counted as a file dialog and closed.
  ModalWatcher watcher([&](QWidget* modal) {
    if (qobject_cast<QMessageBox*>(modal)) {
      QTest::keyClick(modal, Qt::Key_Return);
      return;
    }
    ++fileDialogs;
    testing::closeModal(modal);
  });

  QTest::keyClick(focused, Qt::Key_F6);
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  expectWindowMessage(watcher.seen()[0], kWriteOkMessage, QMessageBox::Information, window_.get());
  // The transfer disables the pages and the SAVE button, and a disabled widget loses the focus. It
  // comes back here only because the window restores it after the box.
  EXPECT_EQ(window_->focusWidget(), focused);

  QWidget* receiver = window_->focusWidget();
  // If nothing has the focus, the key goes to the window itself, where it could trigger EXIT; the
  // next check then reports that instead of the test crashing on a null pointer.
  QTest::keyClick(receiver ? receiver : window_.get(), Qt::Key_Return);
  EXPECT_TRUE(window_->isVisible());
  // Enter on the SAVE button opens its file dialog once, while Enter in the logo field opens
  // nothing.
  EXPECT_EQ(fileDialogs, GetParam() == FocusedControl::saveButton ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, FocusAfterTransfer,
                         ::testing::Values(FocusedControl::pageField, FocusedControl::saveButton),
                         [](const auto& info) { return focusedName(info.param); });

// A transfer's button and key.
struct TransferRequest {
  const char* name;
  MainControl button;
  Qt::Key key;
};

void PrintTo(const TransferRequest& c, std::ostream* out) { *out << c.name; }

class MainWindowSecondRequest : public MainWindowTest,
                                public ::testing::WithParamInterface<TransferRequest> {};

TEST_P(MainWindowSecondRequest, WhileOneRunsIsIgnored) {
  test::GatedPauses gate;  // holds the first transfer until every other request has been turned down
  start(gate);
  ModalWatcher watcher;
  QTest::keyClick(window_.get(), GetParam().key);
  // The key is only carried out at a tick, so the transfer has to be seen running before the other
  // requests are made.
  EXPECT_TRUE(waitUntil([&] { return window_->transferBusy(); }));
  // Tries both transfers by button and by key, including the one already running. Waiting for each
  // key's tick matters, since there is one pending slot and the next key would overwrite an
  // unhandled one.
  for (const TransferRequest& other : {TransferRequest{"READ", kReadButton, Qt::Key_F4},
                                       TransferRequest{"WRITE", kWriteButton, Qt::Key_F6}}) {
    button(other.button)->click();
    QTest::keyClick(window_.get(), other.key);
    EXPECT_TRUE(waitUntil([] { return pendingShortcut == kNoShortcut; })) << "the key's tick";
  }
  gate.open();
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  // If a second request had been queued, it would start after the first transfer and show its own
  // box within this time.
  QTest::qWait(3 * kTimerPeriodMs);
  EXPECT_EQ(watcher.count(), 1U);
  // The pager is blank, so the READ case ends in an error while the WRITE case succeeds. Only the
  // start is compared, because a read error is followed by its reason.
  const std::string_view ended = GetParam().button == kReadButton ? kReadErrorMessage : kWriteOkMessage;
  EXPECT_TRUE(watcher.seen()[0].text.startsWith(
      QString::fromUtf8(ended.data(), static_cast<qsizetype>(ended.size()))))
      << "the one transfer that ran ended as usual";
}

INSTANTIATE_TEST_SUITE_P(Transfers, MainWindowSecondRequest,
                         ::testing::Values(TransferRequest{"READ", kReadButton, Qt::Key_F4},
                                           TransferRequest{"WRITE", kWriteButton, Qt::Key_F6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager
