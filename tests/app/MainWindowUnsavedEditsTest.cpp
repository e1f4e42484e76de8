// Edits that are in no file and no pager are never lost to a key: every way of ending the window
// asks first whether to save them, and the caption shows that there are some.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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

// Drives the main window as a technician would, with typed digits, clicks and function keys, and
// checks what becomes of an address that was typed but not yet stored. Each test starts the
// window, usually edits address 1, sets up a ModalWatcher to answer the boxes, and only then
// triggers the action that may open them. Two tables cross every listed way of ending the window,
// and every READ or LOAD command, with the same four states of the edits. The outcome is judged by
// the caption's star, the address field, the count of boxes and the files in the folder.
const QString kCaption = QString::fromUtf8(kWindowTitle);
const QString kQuestion = QStringLiteral(
    "The settings have changed since they were last loaded, saved, read or written.\nSave them before the "
    "window closes?");

// The question about unsaved edits answered Discard, any other box confirmed.
void discarding(QWidget* modal) {
  // The cast gives null for a file dialog, and button() gives null for a box that has no Discard,
  // so only the question passes both tests. A "Write OK!!!" box, for example, goes to closeModal.
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (box && box->button(QMessageBox::Discard))
    box->button(QMessageBox::Discard)->click();
  else
    testing::closeModal(modal);
}

// The order matters: both caseName functions use the value as an index into their own array of
// names, so a new or moved enumerator must be matched in both.
enum class Edits { none, answeredSave, answeredDiscard, answeredCancel };

// Edits::none also maps to Cancel. No question is expected then, and one that did appear would
// still be counted by the watcher and fail the test.
QMessageBox::StandardButton answerOf(Edits edits) {
  return edits == Edits::answeredSave      ? QMessageBox::Save
         : edits == Edits::answeredDiscard ? QMessageBox::Discard
                                           : QMessageBox::Cancel;
}

struct EndCase {
  Ending ending;
  Edits edits;
};

// The result becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores, as GoogleTest requires.
std::string caseName(const EndCase& c) {
  static const char* const edits[] = {"WithoutEdits", "Save", "Discard", "Cancel"};
  return testing::endingName(c.ending) + edits[static_cast<int>(c.edits)];
}
// GoogleTest finds this overload through the namespace of EndCase and prints the case by name;
// otherwise it would show the struct's raw bytes.
void PrintTo(const EndCase& c, std::ostream* out) { *out << caseName(c); }

// Five endings times four states of the edits make 20 cases.
std::vector<EndCase> endCases() {
  std::vector<EndCase> cases;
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
    // Has to come before start(), since a window that finds no default.sav speaks Chinese. It also
    // explains why the folder listings below hold default.sav even when nothing was saved.
    writeDefaultImage(2);
    start();
  }

  // Looks the control up by the name of the setting it edits. The cast gives null if that control
  // is not a line edit, and the callers use the result unchecked.
  QLineEdit* addressField() const {
    return qobject_cast<QLineEdit*>(window_->page(kAddressPage)->controlEditing("address[0]"));
  }

  // Typed as the technician types, then one tick of the window's timer.
  void typeAddress(const QString& digits) {
    // Qt gives keyboard focus only within the active window, and a field on a hidden tab cannot
    // take it yet, so activation and the tab change come before setFocus().
    QApplication::setActiveWindow(window_.get());
    window_->tabControl()->tabBar()->setCurrentIndex(kAddressPage);
    QLineEdit* field = addressField();
    field->setFocus();
    // With the old text selected the digits replace it: typing "42" over "0" gives "42" and not a
    // mix of both.
    field->selectAll();
    QTest::keyClicks(field, digits);
    // Two periods leave room for a full tick wherever in the current period the typing ended.
    // Callers read the caption straight afterwards, so the wait belongs here.
    QTest::qWait(2 * kTimerPeriodMs);
  }

  void end(Ending ending) { testing::endWindow(*window_, ending); }

  // Reads the file back without going through the window, so it shows what was really stored.
  // EXPECT is used because ASSERT cannot leave a function that returns a value; after a failed
  // load the returned address means nothing, but the test has already failed.
  std::uint32_t savedAddress(const QString& file) {
    ConfigImage image;
    PagerSettings settings;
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
  const QMessageBox::StandardButton answer = answerOf(edits);
  FileDialogAnswer file = choosing("kept.sav");
  // Declared before the watcher because the callback fills it by reference; locals are destroyed
  // in reverse order, so it outlives the watcher.
  QStringList buttons;
  ModalWatcher watcher(testing::answerFileDialog(file, [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // Only message boxes should get this far, as file dialogs are answered from `file`. A failed
    // ASSERT here leaves the callback, not the test.
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Save));
    box->button(answer)->click();
  }));

  end(GetParam().ending);
  // Gives a late box time to appear, so that the count of zero below means something.
  QTest::qWait(kTimerPeriodMs);

  if (edits == Edits::none) {
    EXPECT_EQ(watcher.count(), 0U);
    EXPECT_FALSE(window_->isVisible());
    return;
  }
  // At least one, not exactly one: after Save the file dialog is counted too. It must be an ASSERT
  // because seen()[0] is read next.
  ASSERT_GE(watcher.count(), 1U);
  EXPECT_EQ(watcher.seen()[0].title, kCaption);
  EXPECT_EQ(watcher.seen()[0].text, kQuestion);
  // The order of the buttons is not under test, so the texts are sorted to match the alphabetical
  // list.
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
      EXPECT_EQ(files, QStringList{"default.sav"});
      break;
    // Only answeredCancel gets here, since Edits::none has returned above.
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
  // Zero is the address the window started with, so the star must go again: edits are judged by
  // comparing values, not by whether a key was pressed.
  typeAddress("0");
  EXPECT_EQ(window_->windowTitle(), kCaption);
  EXPECT_FALSE(window_->hasUnsavedEdits());

  typeAddress("42");
  {
    // Each step has its own block, so its watcher is gone before the next one starts counting from
    // zero.
    FileDialogAnswer file = choosing("one.sav");
    ModalWatcher watcher(testing::answerFileDialog(file));
    ASSERT_TRUE(window_->saveImageFile());
  }
  EXPECT_EQ(window_->windowTitle(), kCaption);

  typeAddress("43");
  {
    FileDialogAnswer file = choosing("one.sav");
    ModalWatcher watcher(testing::answerFileDialog(file, discarding));
    window_->loadImageFile();
  }
  EXPECT_EQ(window_->windowTitle(), kCaption);
  // The 43 was discarded and the file holds the 42 saved above.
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
    ModalWatcher watcher(discarding);
    button(kReadButton)->click();
    ASSERT_TRUE(testing::transferEnded(*window_, watcher, 2));  // the question, then "Read OK!!!"
  }
  // READ brings back the 44 written in the step before, not the discarded 45.
  EXPECT_EQ(addressField()->text(), "44");
  EXPECT_EQ(window_->windowTitle(), kCaption);
}

// Ending the window while a transfer runs says when it will end, and ends it then.
TEST_F(UnsavedEdits, EndingDuringATransferWaitsForItsEnd) {
  writeDefaultImage(2);
  // Keeps the WRITE from finishing, so it is certainly still running when close() is called.
  test::GatedPauses gate;
  start(gate);
  ModalWatcher watcher;
  button(kWriteButton)->click();
  ASSERT_TRUE(window_->transferBusy());
  window_->close();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(QToolTip::text(), "The window closes when the pager's READ or WRITE has ended.");
  gate.open();
  ASSERT_TRUE(testing::transferEnded(*window_, watcher, 1));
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
    // Copied while the box is open, because it may be gone once it has been answered.
    text = box->text();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    box->button(QMessageBox::Cancel)->click();
  });
  end(Ending::exitButton);
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  EXPECT_EQ(text, QString::fromUtf8("设置已修改，尚未保存到文件，也未写入寻呼机。\n关闭前要保存吗？"));
  buttons.sort();
  QStringList expected{QString::fromUtf8("保存"), QString::fromUtf8("取消"), QString::fromUtf8("丢弃")};
  // Sorting both lists avoids relying on how the Chinese texts happen to be ordered.
  expected.sort();
  EXPECT_EQ(buttons, expected);
  EXPECT_TRUE(window_->isVisible());
}

// READ and LOAD replace the pages' settings: unsaved edits are first offered for saving, as on
// ending the window, from the button and the function key alike.
enum class Command { readButton, readKey, loadButton, loadKey };

struct ReplaceCase {
  Command command;
  Edits edits;
};

// For example, {readKey, answeredDiscard} gives "F4Discard". The first array follows the order of
// Command, the second that of Edits.
std::string caseName(const ReplaceCase& c) {
  static const char* const commands[] = {"ReadButton", "F4", "LoadButton", "F3"};
  static const char* const edits[] = {"WithoutEdits", "Save", "Discard", "Cancel"};
  return std::string(commands[static_cast<int>(c.command)]) + edits[static_cast<int>(c.edits)];
}
void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << caseName(c); }

// Four commands times four states of the edits make 16 cases.
std::vector<ReplaceCase> replaceCases() {
  std::vector<ReplaceCase> cases;
  for (Command command : {Command::readButton, Command::readKey, Command::loadButton, Command::loadKey})
    for (Edits edits : {Edits::none, Edits::answeredSave, Edits::answeredDiscard, Edits::answeredCancel})
      cases.push_back({command, edits});
  return cases;
}

bool isRead(Command command) { return command == Command::readButton || command == Command::readKey; }

class ReplacingTheSettings : public UnsavedEdits, public ::testing::WithParamInterface<ReplaceCase> {
 protected:
  static PagerSettings englishAt(std::uint32_t address) {
    PagerSettings settings;
    settings.function.language = 2;
    settings.address.address[0] = address;
    return settings;
  }

  // The function keys are sent to the address field, not to the window, so they must also work
  // while a field is being edited.
  void run(Command command) {
    switch (command) {
      case Command::readButton:
        button(kReadButton)->click();
        break;
      case Command::readKey:
        QTest::keyClick(addressField(), Qt::Key_F4);
        break;
      case Command::loadButton:
        button(kLoadButton)->click();
        break;
      case Command::loadKey:
        QTest::keyClick(addressField(), Qt::Key_F3);
        break;
    }
  }
};

TEST_P(ReplacingTheSettings, AsksFirstOnlyWithUnsavedEdits) {
  const auto [command, edits] = GetParam();
  startEnglish();
  // The pager holds 55, other.sav 66 and the typed edit is 777, so the field alone tells where its
  // value came from.
  putPager(englishAt(55));
  {
    // Built without the window's own SAVE, so the window's record of unsaved edits is not touched.
    ConfigImage image;
    PagerSettings file = englishAt(66);
    encodeImage(file, image, test::kTestLocalTime);
    ASSERT_TRUE(saveImageFile(image, path("other.sav").toStdString()).ok);
  }
  if (edits != Edits::none) typeAddress("777");
  const QMessageBox::StandardButton answer = answerOf(edits);
  QStringList questions;
  ModalWatcher watcher([&](QWidget* modal) {
    // One run can open both kinds of file dialog: Save before LOAD first asks where to store the
    // edits, then which file to open. The accept mode tells them apart.
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      testing::typeFileName(*dialog,
                            dialog->acceptMode() == QFileDialog::AcceptSave ? "kept.sav" : "other.sav");
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->button(QMessageBox::Discard)) {
      questions << box->text();
      box->button(answer)->click();
      return;
    }
    testing::closeModal(modal);
  });

  run(command);
  // The question, SAVE's file dialog, then "Read OK!!!" or LOAD's file dialog.
  const std::size_t expected = edits == Edits::none             ? 1
                               : edits == Edits::answeredCancel ? 1
                               : edits == Edits::answeredSave   ? 3
                                                                : 2;
  // Neither half is enough alone: the window is also idle before READ has begun, and a box can be
  // counted while the transfer is still running.
  ASSERT_TRUE(waitUntil([&] { return !window_->transferBusy() && watcher.count() >= expected; }));
  // Time for a surplus box to show up before the exact count is checked.
  QTest::qWait(2 * kTimerPeriodMs);
  EXPECT_EQ(watcher.count(), expected);

  const QString replaces = isRead(command) ? "READ" : "LOAD";
  if (edits == Edits::none) {
    EXPECT_TRUE(questions.isEmpty());
  } else {
    // Comparing the whole list also proves that the question was asked only once.
    EXPECT_EQ(questions, QStringList{"The settings have changed since they were last loaded, saved, read or "
                                     "written.\nSave them before " +
                                     replaces + " replaces them?"});
  }
  if (edits == Edits::answeredCancel) {
    EXPECT_EQ(addressField()->text(), "777");
    EXPECT_EQ(window_->windowTitle(), "*" + kCaption);
  } else {
    // Save and Discard end alike here, since the command goes on after either; the 777 then
    // survives only in kept.sav.
    EXPECT_EQ(addressField()->text(), isRead(command) ? "55" : "66");
    EXPECT_EQ(window_->windowTitle(), kCaption);
  }
  const bool saved = edits == Edits::answeredSave;
  ASSERT_EQ(QFile::exists(path("kept.sav")), saved);
  if (saved) {
    EXPECT_EQ(savedAddress("kept.sav"), 777U);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacingTheSettings, ::testing::ValuesIn(replaceCases()),
                         [](const auto& info) { return caseName(info.param); });

// A SAVE left unfinished replaces nothing: neither READ nor LOAD goes on.
TEST_F(UnsavedEdits, ASaveLeftUnfinishedKeepsTheEdits) {
  startEnglish();
  typeAddress("777");
  // The second pass uses the edits left by the first, so LOAD also proves that the abandoned READ
  // changed nothing.
  for (MainControl command : {kReadButton, kLoadButton}) {
    FileDialogAnswer file;  // cancelled
    ModalWatcher watcher(testing::answerFileDialog(
        file, [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Save)->click(); }));
    button(command)->click();
    QTest::qWait(2 * kTimerPeriodMs);
    EXPECT_EQ(watcher.count(), 2U) << command;  // the question, then SAVE's file dialog
    EXPECT_FALSE(window_->transferBusy());
    EXPECT_EQ(addressField()->text(), "777");
    EXPECT_EQ(window_->windowTitle(), "*" + kCaption);
  }
}

// The increments live in no file and no pager: ticking them is no edit, and the window ends
// without asking.
TEST_F(UnsavedEdits, TheIncrementsAreNoEdit) {
  startEnglish();
  QApplication::setActiveWindow(window_.get());
  for (const auto& [tab, field] :
       {std::pair{kAddressPage, "inc"}, std::pair{kFunctionPage, "serialNumberInc"}}) {
    window_->tabControl()->tabBar()->setCurrentIndex(tab);
    auto* box = qobject_cast<QAbstractButton*>(window_->page(tab)->controlEditing(field));
    ASSERT_NE(box, nullptr) << field;
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::qWait(2 * kTimerPeriodMs);
    // Proves that the click landed; otherwise the checks below would pass with nothing ticked.
    ASSERT_TRUE(box->isChecked()) << field;
    EXPECT_FALSE(window_->hasUnsavedEdits()) << field;
    EXPECT_EQ(window_->windowTitle(), kCaption) << field;
  }
  ModalWatcher watcher;
  end(Ending::escape);
  QTest::qWait(kTimerPeriodMs);
  EXPECT_EQ(watcher.count(), 0U);
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace pager
