#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTabBar>
#include <QTest>

#include "MainWindowFixture.h"
#include "PageTestSupport.h"
#include "app/AboutBox.h"
#include "app/BoxButtons.h"
#include "app/PageTabs.h"
#include "app/PendingShortcut.h"
#include "pages/DialogTemplate.h"
#include "pages/DialogUnits.h"
#include "pages/TemplateBuilder.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

using testing::Ending;
using testing::MainWindowTest;
using testing::ModalWatcher;
using testing::waitUntil;

QStringList tabTexts(const PageTabs& tabs) {
  QStringList texts;
  for (int i = 0; i < tabs.tabBar()->count(); ++i) texts << tabs.tabBar()->tabText(i);
  return texts;
}

// Collects the captions in the order READ, WRITE, SAVE, LOAD, EXIT. The expected lists below are
// compared element by element, so they have to keep this same order.
QStringList buttonTexts(const MainWindow& window) {
  QStringList texts;
  for (MainControl id : {kReadButton, kWriteButton, kSaveButton, kLoadButton, kExitButton})
    texts << mainButton(window, id)->text();
  return texts;
}

// The position in the list is the page index: entries 0 to 3 are the address, function and message
// pages, and key set n sits at index n + 3, so index 13 is "Key set 10".
const QStringList kEnglishTabs{"Address set", "SPF set",   "Message Head 1", "Message Head 2", "Key set 1",
                               "Key set 2",   "Key set 3", "Key set 4",      "Key set 5",      "Key set 6",
                               "Key set 7",   "Key set 8", "Key set 9",      "Key set 10"};
// Split at the ASCII comma, so no caption may contain one; the entries follow the page order of
// kEnglishTabs.
const QStringList kChineseTabs = QString::fromUtf8(
                                     "地址码设置,功能设置,固定信息1,固定信息2,按键设置1,按键设置2,按键设置3,"
                                     "按键设置4,按键设置5,按键设置6,按键设置7,按键设置8,按键设置9,按键设置10")
                                     .split(',');
// Captions are compared exactly, uneven spacing included: "SAVE  (F2)" has two spaces and
// "WRITE(F6)" none.
const QStringList kEnglishButtons{"READ (F4)", "WRITE(F6)", "SAVE  (F2)", "LOAD(F3)", "EXIT"};
const QStringList kChineseButtons =
    QString::fromUtf8("读码(F4),写码(F6),保存设置(F2),打开设置(F3),退出").split(',');

// Exactly one page shows: the selected tab's, at the page origin.
void expectOnlyPageShown(const MainWindow& window, int index) {
  for (int i = 0; i < kPageCount; ++i) EXPECT_EQ(window.page(i)->isVisible(), i == index) << "page " << i;
  EXPECT_EQ(window.page(index)->pos(), PageTabs::kPageOrigin);
}

// With no default image written before start(), the settings stay value-initialised and the
// captions are the ones that language 0 selects in the cases below.
TEST_F(MainWindowTest, WithoutDefaultImageEverythingIsInChinese) {
  start();
  EXPECT_EQ(tabTexts(*window_->tabControl()), kChineseTabs);
  EXPECT_EQ(buttonTexts(*window_), kChineseButtons);
  EXPECT_EQ(window_->settings(), PagerSettings{});
}

// One value of the stored language byte and the captions it must lead to. Language 0 gives
// Chinese; 1, 2 and 13 are all expected to give English.
struct LanguageCase {
  std::uint8_t language;
  bool chinese;
};
// GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure output. The cast to
// int matters because a std::uint8_t would be streamed as a character, not as a number.
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << "language " << int{c.language}; }

class StartLanguage : public MainWindowTest, public ::testing::WithParamInterface<LanguageCase> {};

// The image has to be on disk before start(), because the window takes its language while
// starting. The first check separates a language that was not loaded from captions that were
// chosen wrongly.
TEST_P(StartLanguage, DefaultImageChoosesTheCaptions) {
  writeDefaultImage(GetParam().language);
  start();
  EXPECT_EQ(window_->settings().function.language, GetParam().language);
  EXPECT_EQ(tabTexts(*window_->tabControl()), GetParam().chinese ? kChineseTabs : kEnglishTabs);
  EXPECT_EQ(buttonTexts(*window_), GetParam().chinese ? kChineseButtons : kEnglishButtons);
}

// The generator makes names such as "language13". GoogleTest needs them unique and free of spaces
// or punctuation, so two cases may not share a language.
INSTANTIATE_TEST_SUITE_P(Languages, StartLanguage,
                         ::testing::Values(LanguageCase{0, true}, LanguageCase{1, false},
                                           LanguageCase{2, false}, LanguageCase{13, false}),
                         [](const auto& info) { return "language" + std::to_string(info.param.language); });

TEST_F(MainWindowTest, StartsAsTheTemplateSaysWithItsOwnTitle) {
  start();
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8(kWindowTitle));
  // The window replaces the caption that template 102 carries, so a title taken straight from the
  // template would fail here.
  EXPECT_NE(window_->windowTitle(), dialogTemplate(102).caption);
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  // The template measures in dialog units, which scale with its font, so the expected pixels are
  // computed from that font instead of being written down as constants.
  EXPECT_EQ(window_->size(), DialogUnits(dialogFont(dialogTemplate(102))).toPixels(678, 392));
  EXPECT_TRUE(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window_->windowIcon().isNull());
  EXPECT_EQ(window_->progressBar()->minimum(), 0);
  // This is the range before any transfer; after a WRITE the transfer tests expect a maximum of
  // 92.
  EXPECT_EQ(window_->progressBar()->maximum(), 43);
  EXPECT_EQ(window_->workDirectory(), std::filesystem::path(folderPath().toStdString()));
  EXPECT_TRUE(button(kReadButton)->isEnabled());
  EXPECT_TRUE(button(kWriteButton)->isEnabled());
  expectOnlyPageShown(*window_, 0);
}

// Each turn notes the focused widget's object name, which is its control number, before Tab moves
// on. Starting at WRITE ("1017"), four Tab presses reach the remaining buttons, and the fifth
// comes after the last name has been noted.
TEST_F(MainWindowTest, ButtonsAreTheTabStopsInTemplateOrder) {
  start();
  // Without an active window QApplication::focusWidget() could be null, and the loop dereferences
  // it.
  QApplication::setActiveWindow(window_.get());
  button(kWriteButton)->setFocus();
  QStringList order;
  for (int i = 0; i < 5; ++i) {
    order << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, QStringList({"1017", "1014", "1012", "1013", "1"}));
}

TEST_F(MainWindowTest, OnePageIsShownAtATime) {
  start();
  // The jumps go forwards and backwards and mix early pages with key set pages, so a page left
  // visible by a previous switch is noticed.
  for (int index : {13, 1, 6, 0, 3, 2, 9}) {
    window_->tabControl()->tabBar()->setCurrentIndex(index);
    expectOnlyPageShown(*window_, index);
  }
}

struct PageKeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int step;
};
void PrintTo(const PageKeyCase& c, std::ostream* out) { *out << c.name; }

class PageKey : public MainWindowTest, public ::testing::WithParamInterface<PageKeyCase> {};

// From a control of the page, the key steps through every page and wraps round at the end.
TEST_P(PageKey, StepsToTheNextOrPreviousPageWrapping) {
  start();
  QApplication::setActiveWindow(window_.get());
  const PageKeyCase& c = GetParam();
  int index = 0;
  for (int i = 0; i <= kPageCount; ++i) {
    auto* field = window_->page(index)->findChild<QLineEdit*>();
    QWidget* focus = field ? static_cast<QWidget*>(field) : button(kWriteButton);
    focus->setFocus();
    QTest::keyClick(focus, c.key, c.modifiers);
    index = (index + c.step + kPageCount) % kPageCount;
    ASSERT_EQ(window_->tabControl()->tabBar()->currentIndex(), index) << "press " << i;
    expectOnlyPageShown(*window_, index);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, PageKey,
                         ::testing::Values(PageKeyCase{"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, 1},
                                           PageKeyCase{"CtrlShiftTab", Qt::Key_Backtab,
                                                       Qt::ControlModifier | Qt::ShiftModifier, -1},
                                           PageKeyCase{"CtrlPgDn", Qt::Key_PageDown, Qt::ControlModifier, 1},
                                           PageKeyCase{"CtrlPgUp", Qt::Key_PageUp, Qt::ControlModifier, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, TabReachesTheTabBar) {
  start();
  QApplication::setActiveWindow(window_.get());
  button(kWriteButton)->setFocus();
  for (int i = 0; i < 200 && QApplication::focusWidget() != window_->tabControl()->tabBar(); ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window_->tabControl()->tabBar());
}

// Key set pages are built lazily: after start() they have no controls, and selecting a tab builds
// that page alone. Code that calls control() on such a page therefore has to show it or call
// ensureControls() first.
TEST_F(MainWindowTest, KeySetPagesMakeTheirControlsWhenFirstShown) {
  start();
  for (int i = 0; i < kFirstKeySetPage; ++i) EXPECT_TRUE(window_->page(i)->hasControls()) << i;
  for (int i = kFirstKeySetPage; i < kPageCount; ++i) EXPECT_FALSE(window_->page(i)->hasControls()) << i;
  window_->tabControl()->tabBar()->setCurrentIndex(kFirstKeySetPage + 2);
  EXPECT_TRUE(window_->page(kFirstKeySetPage + 2)->hasControls());
  EXPECT_TRUE(window_->page(kFirstKeySetPage + 2)->control(1006)->isVisible());
  // The neighbouring key set page must stay empty, which shows that the switch did not build the
  // whole group.
  EXPECT_FALSE(window_->page(kFirstKeySetPage + 3)->hasControls());
}

TEST_F(MainWindowTest, WindowMenuEndsWithTheAboutItem) {
  start();
  const QList<QAction*> actions = window_->actions();
  // Stops the test before size() - 2 could become a negative index.
  ASSERT_GE(actions.size(), 2);
  EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
  EXPECT_EQ(actions.back()->text(), "About TL5520(&A)...");
  // Without default.sav the window speaks Chinese.
  EXPECT_EQ(actions[0]->text(), QString::fromUtf8("最小化(&N)"));
  EXPECT_EQ(actions[1]->text(), QString::fromUtf8("关闭(&C)"));
  // With this policy Qt builds the context menu from actions(), so the order checked above is the
  // order the user sees.
  EXPECT_EQ(window_->contextMenuPolicy(), Qt::ActionsContextMenu);

  // The watcher has to be in place before trigger(): the box is expected to have been seen, and
  // closed again, by the time trigger() returns.
  ModalWatcher watcher;
  actions.back()->trigger();
  ASSERT_EQ(watcher.count(), 1U);
  EXPECT_EQ(watcher.seen()[0].title, "About  TL5520");
  EXPECT_EQ(watcher.seen()[0].owner, window_.get());
  EXPECT_TRUE(window_->isVisible());
}

// The OK button speaks the window's language; the rest of the box is the template's in both.
class AboutBoxLanguage : public ::testing::TestWithParam<bool> {};

TEST_P(AboutBoxLanguage, FollowsTemplate100) {
  AboutBox about(GetParam());
  const DialogUnits units(dialogFont(dialogTemplate(100)));
  EXPECT_EQ(about.windowTitle(), "About  TL5520");
  EXPECT_EQ(about.size(), units.toPixels(235, 71));
  auto* ok = about.findChild<QPushButton*>(QStringLiteral("1"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), GetParam() ? QString::fromUtf8("确定") : QStringLiteral("OK"));
  EXPECT_EQ(ok->pos(), units.toPixels(DialogRect{88, 41, 0, 0}).topLeft());
  const auto labels = about.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
    return label->text() == "TL5520 ID Program Software" &&
           label->pos() == units.toPixels(DialogRect{69, 18, 0, 0}).topLeft();
  }));
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
    return !label->pixmap().isNull() && label->pos() == units.toPixels(DialogRect{11, 17, 0, 0}).topLeft();
  }));
}

INSTANTIATE_TEST_SUITE_P(Languages, AboutBoxLanguage, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Chinese" : "English"; });

// Whatever translation of Qt is loaded, a box's buttons speak the window's language only.
TEST(BoxButtons, NameEveryButtonInOneLanguage) {
  const QStringList english{"OK", "&Yes", "&No", "Save", "Discard", "Cancel"};
  const QStringList chinese = QString::fromUtf8("确定,是(&Y),否(&N),保存,丢弃,取消").split(',');
  const QMessageBox::StandardButton order[] = {QMessageBox::Ok,   QMessageBox::Yes,     QMessageBox::No,
                                               QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel};
  for (const bool inChinese : {false, true}) {
    QMessageBox box(QMessageBox::Warning, "t", "x",
                    QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Save |
                        QMessageBox::Discard | QMessageBox::Cancel);
    nameButtons(box, inChinese);
    QStringList texts;
    for (const QMessageBox::StandardButton which : order) texts << box.button(which)->text();
    EXPECT_EQ(texts, inChinese ? chinese : english);
  }
}

// There is a single pending slot, not a queue: F2 stores the save command and F3 overwrites it
// before a tick comes. Only the open dialog may then appear, so one AcceptOpen is recorded and no
// AcceptSave.
TEST_F(MainWindowTest, SecondFunctionKeyBeforeTheTickReplacesTheFirst) {
  start();
  std::vector<QFileDialog::AcceptMode> modes;
  ModalWatcher watcher([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) modes.push_back(dialog->acceptMode());
    testing::closeModal(modal);
  });
  QTest::keyClick(window_.get(), Qt::Key_F2);
  QTest::keyClick(window_.get(), Qt::Key_F3);
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  // Three further timer periods give a wrongly kept F2 time to open its dialog before the count is
  // checked again.
  QTest::qWait(3 * kTimerPeriodMs);
  EXPECT_EQ(modes, std::vector{QFileDialog::AcceptOpen});
  EXPECT_EQ(watcher.count(), 1U);
}

struct KeyCase {
  int page;
  int control;
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << "F2 in tab " << c.page + 1; }

class FunctionKeyInPage : public MainWindowTest, public ::testing::WithParamInterface<KeyCase> {};

// A function key pressed inside a page must do two things: set the window's pending command and
// still arrive at the focused control exactly once.
TEST_P(FunctionKeyInPage, ReachesTheWindowAndTheControl) {
  start();
  window_->tabControl()->tabBar()->setCurrentIndex(GetParam().page);
  TemplatePage* page = window_->page(GetParam().page);
  QWidget* control = page->control(GetParam().control);
  // A hidden widget does not receive the focus at once, and the assertion below needs it there.
  control->show();
  int keysSeen = 0;
  struct KeyCounter : QObject {
    int& count;
    explicit KeyCounter(int& c) : count(c) {}
    // Returning false lets the event continue to the control, so counting does not change what is
    // tested. A filter on the whole application runs earlier; if it swallowed the key, the count
    // would stay 0.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) ++count;
      return false;
    }
  } counter(keysSeen);
  control->installEventFilter(&counter);
  QApplication::setActiveWindow(window_.get());
  control->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), control);
  // Cleared first so that a leftover save command cannot pass for the effect of this key press;
  // cleared again at the end so that no later tick carries out the SAVE.
  pendingShortcut = kNoShortcut;
  QTest::keyClick(control, Qt::Key_F2);
  EXPECT_EQ(pendingShortcut, kShortcutSave);
  EXPECT_EQ(keysSeen, 1);
  pendingShortcut = kNoShortcut;
}

// Names count tabs from 1, so KeyCase{13, 1259} becomes "tab14_control1259". The control number is
// needed because page 1 appears twice.
INSTANTIATE_TEST_SUITE_P(Pages, FunctionKeyInPage,
                         ::testing::Values(KeyCase{0, 1020}, KeyCase{1, 1036}, KeyCase{1, 1030},
                                           KeyCase{2, 1002}, KeyCase{3, 1023}, KeyCase{4, 1006},
                                           KeyCase{13, 1259}),
                         [](const auto& info) {
                           const KeyCase& c = info.param;
                           return "tab" + std::to_string(c.page + 1) + "_control" + std::to_string(c.control);
                         });

TEST_F(MainWindowTest, FunctionKeysMapToTheirCommandsAndOthersChangeNothing) {
  start();
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::uint8_t expected;
  };
  // The order of the rows matters. F2, F3, F4 and F6 each replace the pending command; the rows
  // after F6 are keys without a command, or with a modifier, so they must leave kShortcutWrite as
  // it was.
  const std::vector<Key> keys{
      {Qt::Key_F2, Qt::NoModifier, kShortcutSave},       {Qt::Key_F3, Qt::NoModifier, kShortcutLoad},
      {Qt::Key_F4, Qt::NoModifier, kShortcutRead},       {Qt::Key_F6, Qt::NoModifier, kShortcutWrite},
      {Qt::Key_F5, Qt::NoModifier, kShortcutWrite},      {Qt::Key_A, Qt::NoModifier, kShortcutWrite},
      {Qt::Key_F2, Qt::ControlModifier, kShortcutWrite}, {Qt::Key_F3, Qt::ShiftModifier, kShortcutWrite},
      {Qt::Key_F4, Qt::AltModifier, kShortcutWrite}};
  for (const Key& key : keys) {
    QTest::keyClick(window_.get(), key.key, key.modifiers);
    EXPECT_EQ(pendingShortcut, key.expected) << key.key << " with modifiers " << key.modifiers;
  }
  // Drops the last F6, which a later tick would otherwise turn into a real WRITE.
  pendingShortcut = kNoShortcut;
}

// The dialogs of F2 and F3 open after the tick that carries the key out, so the timer goes on
// ticking while they are open: here it finds the programmer plugged in meanwhile.
class DialogOfShortcut : public MainWindowTest, public ::testing::WithParamInterface<Qt::Key> {};

// The programmer is missing at start and returns only after six polls, so READ can become enabled
// only if polling continues. The watcher's handler waits for that while the file dialog is still
// open, then closes it.
TEST_P(DialogOfShortcut, LeavesTheTimerTicking) {
  library_.plugInAfterPolls(6);
  start();
  bool plugInSeen = false;
  ModalWatcher watcher([&](QWidget* modal) {
    EXPECT_NE(qobject_cast<QFileDialog*>(modal), nullptr);
    plugInSeen = waitUntil([&] { return button(kReadButton)->isEnabled(); });
    testing::closeModal(modal);
  });
  QTest::keyClick(window_.get(), GetParam());
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  EXPECT_TRUE(plugInSeen);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogOfShortcut, ::testing::Values(Qt::Key_F2, Qt::Key_F3),
                         [](const auto& info) {
                           return std::string(info.param == Qt::Key_F2 ? "F2" : "F3");
                         });

TEST_F(MainWindowTest, WithoutProgrammerReadAndWriteWaitForItsPlugIn) {
  library_.plugInAfterPolls(3);
  start();
  EXPECT_FALSE(button(kReadButton)->isEnabled());
  EXPECT_FALSE(button(kWriteButton)->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return button(kReadButton)->isEnabled(); }));
  // Checked without another wait: both buttons have to be enabled in the same tick.
  EXPECT_TRUE(button(kWriteButton)->isEnabled());
  // The device comes back at the fourth poll (start-up counts as the first): at most two ticks later.
  EXPECT_LE(polled_.polls(), 4 + 2);
}

// In a QDialog, an Enter that no control consumes clicks the default button, which is EXIT here.
// Each listed control must keep Enter from getting that far, or the window would close in the
// middle of typing.
TEST_F(MainWindowTest, EnterInsideAPageDoesNotExit) {
  start();
  QApplication::setActiveWindow(window_.get());
  for (auto [index, id] : {std::pair{0, 1020}, std::pair{0, 1019}, std::pair{1, 1036}, std::pair{1, 1008},
                           std::pair{4, 1007}, std::pair{13, 1240}}) {
    window_->tabControl()->tabBar()->setCurrentIndex(index);
    TemplatePage* page = window_->page(index);
    QWidget* field = page->control(id);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(window_->isVisible()) << "page " << index << " control " << id;
  }
}

// Picking a language asks the timer to show the address page again, which first stores what was
// typed there: the leading zeros of the typed address go, the address stays.
TEST_F(MainWindowTest, LanguagePickRefreshesTheAddressPageAtTheNextTickKeepingWhatWasTyped) {
  start();
  QApplication::setActiveWindow(window_.get());
  auto* address = window_->page(kAddressPage)->control<QLineEdit>(1020);
  address->clear();
  address->setFocus();
  QTest::keyClicks(address, "0123456");
  window_->tabControl()->tabBar()->setCurrentIndex(kFunctionPage);
  testing::pick(*window_->page(kFunctionPage), 1030, 1);  // Korea
  // The refresh uses the same slot as the function keys, so at this point it has only been
  // requested; the address page changes at the tick awaited below.
  EXPECT_EQ(pendingShortcut, kShortcutRefreshAddressPage);
  EXPECT_EQ(window_->settings().function.language, 1);
  ASSERT_TRUE(waitUntil([&] { return pendingShortcut == kNoShortcut; }));
  EXPECT_EQ(address->text(), QString("123456"));
  EXPECT_EQ(window_->settings().address.address[0], 123456U);
}

TEST_F(MainWindowTest, EveryPageBuildsFromItsTemplate) {
  start();
  for (int index = 0; index < kPageCount; ++index) {
    // Builds the key set pages too, which are otherwise left without controls until they are first
    // shown, so an unusable template shows up for every page.
    window_->page(index)->ensureControls();
    EXPECT_TRUE(window_->page(index)->hasControls()) << index;
  }
}

class WindowEnd : public MainWindowTest, public ::testing::WithParamInterface<Ending> {};

// However the window ends, no command stays pending and the pages are gone, so page(i) returns
// null afterwards. The window object itself remains and can still report its result: Accepted for
// EXIT, by click or by Enter, and Rejected for the other endings.
TEST_P(WindowEnd, ClosesDownAndEndsTheWindow) {
  start();
  testing::endWindow(*window_, GetParam());
  EXPECT_EQ(pendingShortcut, kNoShortcut);
  EXPECT_FALSE(window_->isVisible());
  for (int i = 0; i < kPageCount; ++i) EXPECT_EQ(window_->page(i), nullptr);
  const bool exit = GetParam() == Ending::exitButton || GetParam() == Ending::enterOnExit;
  EXPECT_EQ(window_->result(), exit ? QDialog::Accepted : QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowEnd, ::testing::ValuesIn(testing::kEndings),
                         [](const auto& info) { return testing::endingName(info.param); });

}  // namespace
}  // namespace pager
