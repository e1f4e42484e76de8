// Edits that are in no file and no pager are never lost to a key: every way of ending the window
// asks first whether to save them, and the caption shows that there are some.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include "FileDialogAnswer.h"
#include "MainWindowFixture.h"
#include "app/PageTabs.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "link/WritePager.h"
#include "pages/TemplatePage.h"
#include "support/GatedPauses.h"

namespace pager {
namespace {

using testing::choosing;
using testing::Ending;
using testing::FileDialogAnswer;
using testing::MainWindowTest;
using testing::ModalWatcher;
using testing::waitUntil;

// The window's title without edits. The tests put "*" in front of it for the caption that tells of
// unsaved edits.
const QString kCaption = QString::fromUtf8(kWindowTitle);
const QString kQuestion = QStringLiteral(
    "The settings have changed since they were last loaded, saved, read or written.\nSave them before the "
    "window closes?");

enum class Edits { none, answeredSave, answeredDiscard, answeredCancel };

struct EndCase {
  Ending ending;
  Edits edits;
};

std::string caseName(const EndCase& c) {
  // Indexed by the enumerator's value, so the names must stand in the order of Edits:
  // answeredDiscard is 2 and gives "Discard".
  static const char* const edits[] = {"WithoutEdits", "Save", "Discard", "Cancel"};
  return testing::endingName(c.ending) + edits[static_cast<int>(c.edits)];
}
void PrintTo(const EndCase& c, std::ostream* out) { *out << caseName(c); }

std::vector<EndCase> endCases() {
  std::vector<EndCase> cases;
  // Five endings times four answers give 20 cases, so each way out is tried with each answer.
  for (Ending ending :
       {Ending::exitButton, Ending::enterOnExit, Ending::escape, Ending::closeBox, Ending::altF4})
    for (Edits edits : {Edits::none, Edits::answeredSave, Edits::answeredDiscard, Edits::answeredCancel})
      cases.push_back({ending, edits});
  return cases;
}

class UnsavedEdits : public MainWindowTest {
 protected:
  // The English window.
  void startEnglish() {
    // The file must be there before start(): without default.sav the window speaks Chinese, and
    // the tests built on this compare English texts.
    writeDefaultImage(2);
    start();
  }

  QLineEdit* addressField() const {
    // The control is found by the setting it edits, not by its number. The cast gives null if that
    // control is no line edit.
    return qobject_cast<QLineEdit*>(window_->page(kAddressPage)->controlEditing("address[0]"));
  }

  // Typed as the technician types, then one tick of the window's timer.
  void typeAddress(const QString& digits) {
    // Qt gives the keyboard focus only to a widget of the active window, so this has to come
    // before setFocus().
    QApplication::setActiveWindow(window_.get());
    window_->tabControl()->tabBar()->setCurrentIndex(kAddressPage);
    QLineEdit* field = addressField();
    field->setFocus();
    // The first key then replaces the old address. Without the selection, "43" typed after "42"
    // would be added to it.
    field->selectAll();
    QTest::keyClicks(field, digits);
    // Waiting two periods makes sure that a tick falls after the last key, wherever in its period
    // the timer stands.
    QTest::qWait(2 * kTimerPeriodMs);
  }

  void end(Ending ending) { testing::endWindow(*window_, ending); }

  std::uint32_t savedAddress(const QString& file) {
    ConfigImage image;
    PagerSettings settings;
    // Read back through the program's own loader, so a file that exists but cannot be loaded fails
    // here too.
    EXPECT_TRUE(loadImageFile(path(file).toStdString(), image, settings).ok);
    return settings.address.address[0];
  }
};

// Answers the question with `answer`, and a file dialog with "kept.sav" (the dialogs open in the
// window's folder).
class EndingTheWindow : public UnsavedEdits, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingTheWindow, AsksOnlyWhenThereAreUnsavedEdits) {
  startEnglish();
  const Edits edits = GetParam().edits;
  if (edits != Edits::none) {
    typeAddress("123456");
    EXPECT_EQ(window_->windowTitle(), "*" + kCaption);
  }
  // Without edits the answer is Cancel as well, but then no question is expected and the answer
  // goes unused.
  const QMessageBox::StandardButton answer = edits == Edits::answeredSave      ? QMessageBox::Save
                                             : edits == Edits::answeredDiscard ? QMessageBox::Discard
                                                                               : QMessageBox::Cancel;
  FileDialogAnswer file = choosing("kept.sav");
  QStringList buttons;
  // The file dialog is answered by answerFileDialog itself and the other windows come to this
  // handler, which therefore expects a message box. The handler works on `file`, `answer` and
  // `buttons`, so they are declared before the watcher and outlive it.
  ModalWatcher watcher(testing::answerFileDialog(file, [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    // Enter on the question saves, so a hasty key does not throw the edits away.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Save));
    box->button(answer)->click();
  }));

  end(GetParam().ending);
  QTest::qWait(kTimerPeriodMs);

  if (edits == Edits::none) {
    EXPECT_EQ(watcher.count(), 0U);
    EXPECT_FALSE(window_->isVisible());
    return;
  }
  // At least one, not exactly one: after Save the file dialog follows as a second modal window.
  // The check is an ASSERT because seen()[0] is read next.
  ASSERT_GE(watcher.count(), 1U);
  EXPECT_EQ(watcher.seen()[0].title, kCaption);
  EXPECT_EQ(watcher.seen()[0].text, kQuestion);
  // Sorted, so that the order in which the box lists its buttons does not matter.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Cancel", "Discard", "Save"}));
  const QStringList files = QDir(folderPath()).entryList(QDir::Files);
  switch (edits) {
    case Edits::answeredSave:
      EXPECT_FALSE(window_->isVisible());
      ASSERT_TRUE(files.contains("kept.sav")) << files.join(",").toStdString();
      EXPECT_EQ(savedAddress("kept.sav"), 123456U);
      break;
    case Edits::answeredDiscard:
      EXPECT_FALSE(window_->isVisible());
      // The only file is the one startEnglish() wrote, so discarding has saved nothing under any
      // name.
      EXPECT_EQ(files, QStringList{"default.sav"});
      break;
    // Only answeredCancel comes here, since the case without edits has returned above. The window,
    // the typed text and the mark in the caption must all be as before the question.
    default:
      EXPECT_TRUE(window_->isVisible());
      EXPECT_EQ(addressField()->text(), "123456");
      EXPECT_EQ(window_->windowTitle(), "*" + kCaption);
      EXPECT_EQ(files, QStringList{"default.sav"});
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EndingTheWindow, ::testing::ValuesIn(endCases()),
                         [](const auto& info) { return caseName(info.param); });

// Saving is not ending: a SAVE whose file dialog is cancelled keeps the window and the edits.
TEST_F(UnsavedEdits, ASaveLeftUnfinishedKeepsTheWindow) {
  startEnglish();
  typeAddress("7");
  FileDialogAnswer file;  // cancelled
  ModalWatcher watcher(testing::answerFileDialog(
      file, [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Save)->click(); }));
  end(Ending::escape);
  QTest::qWait(kTimerPeriodMs);
  EXPECT_EQ(watcher.count(), 2U);  // the question, then the file dialog
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->windowTitle(), "*" + kCaption);
}

// The edits are unsaved from the first change until a file or a pager holds them; typing the
// value back is no edit.
TEST_F(UnsavedEdits, TheCaptionFollowsSaveLoadAndTheTransfers) {
  startEnglish();
  EXPECT_EQ(window_->windowTitle(), kCaption);
  typeAddress("42");
  EXPECT_EQ(window_->windowTitle(), "*" + kCaption);
  // 0 is the address the window started with, so the settings equal the loaded ones again and the
  // mark goes without any saving.
  typeAddress("0");
  EXPECT_EQ(window_->windowTitle(), kCaption);
  EXPECT_FALSE(window_->hasUnsavedEdits());

  typeAddress("42");
  {
    // Each step has its own block, so its watcher is gone before the next step sets up another
    // one.
    FileDialogAnswer file = choosing("one.sav");
    ModalWatcher watcher(testing::answerFileDialog(file));
    ASSERT_TRUE(window_->saveImageFile());
  }
  EXPECT_EQ(window_->windowTitle(), kCaption);

  typeAddress("43");
  {
    FileDialogAnswer file = choosing("one.sav");
    ModalWatcher watcher(testing::answerFileDialog(file));
    window_->loadImageFile();
  }
  EXPECT_EQ(window_->windowTitle(), kCaption);
  // The 43 typed before the load is gone, and the field shows the 42 that one.sav was given above.
  EXPECT_EQ(addressField()->text(), "42");

  typeAddress("44");
  {
    ModalWatcher watcher;
    button(kWriteButton)->click();
    ASSERT_TRUE(testing::transferEnded(*window_, watcher, 1));
    EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(kWriteOkMessage));
  }
  EXPECT_EQ(window_->windowTitle(), kCaption);
  EXPECT_FALSE(window_->hasUnsavedEdits());

  typeAddress("45");
  {
    ModalWatcher watcher;
    button(kReadButton)->click();
    ASSERT_TRUE(testing::transferEnded(*window_, watcher, 1));
  }
  // READ brings back the 44 written above in place of the typed 45, which also shows that WRITE
  // sent the edited address.
  EXPECT_EQ(addressField()->text(), "44");
  EXPECT_EQ(window_->windowTitle(), kCaption);
}

// Ending the window while a transfer runs says when it will end, and ends it then.
TEST_F(UnsavedEdits, EndingDuringATransferWaitsForItsEnd) {
  // The steps of startEnglish() done one by one, because start() needs the gate here. The tooltip
  // below is compared in English.
  writeDefaultImage(2);
  test::GatedPauses gate;
  start(gate);
  ModalWatcher watcher;
  button(kWriteButton)->click();
  // The gate is still shut, so the transfer cannot finish before close() is called. If it were not
  // running, the test would close an idle window.
  ASSERT_TRUE(window_->transferBusy());
  window_->close();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(QToolTip::text(), "The window closes when the pager's READ or WRITE has ended.");
  gate.open();
  ASSERT_TRUE(testing::transferEnded(*window_, watcher, 1));
  // The window goes only after the transfer's message has been dealt with, so its closing is
  // waited for.
  EXPECT_TRUE(waitUntil([&] { return !window_->isVisible(); }));
  EXPECT_EQ(window_->result(), QDialog::Rejected);
}

// The Chinese window asks in Chinese, with Qt's buttons in Chinese too.
TEST_F(UnsavedEdits, TheChineseWindowAsksInChinese) {
  start();  // without default.sav the window speaks Chinese
  typeAddress("9");
  QStringList buttons;
  QString text;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    text = box->text();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    // Cancel keeps the window open, which the last line of the test checks.
    box->button(QMessageBox::Cancel)->click();
  });
  end(Ending::exitButton);
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  EXPECT_EQ(text, QString::fromUtf8("设置已修改，尚未保存到文件，也未写入寻呼机。\n关闭前要保存吗？"));
  buttons.sort();
  QStringList expected{QString::fromUtf8("保存"), QString::fromUtf8("取消"), QString::fromUtf8("丢弃")};
  // Both lists are sorted by the same rule, so nobody has to work out the order of the Chinese
  // words by hand.
  expected.sort();
  EXPECT_EQ(buttons, expected);
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
}  // namespace pager
