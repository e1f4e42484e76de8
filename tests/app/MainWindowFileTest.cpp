/*
 * Drives the window's SAVE, LOAD, WRITE and READ commands through their file dialogs and message
 * boxes, and checks what the dialog showed, what lies on disk and what the window holds. A test
 * puts its files into the start folder, starts the window, and installs a ModalWatcher before
 * pressing a button, since the watcher's callback answers the dialog while the click is still
 * running. The number of modals seen then tells the outcomes apart: one is the file dialog alone,
 * two is the dialog followed by an error box.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include "FileDialogAnswer.h"
#include "MainWindowFixture.h"
#include "PageTestSupport.h"
#include "app/PageTabs.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "support/FileFaults.h"

namespace pager {
namespace {

using testing::answerFileDialog;
using testing::choosing;
using testing::fileBytes;
using testing::FileDialogAnswer;
using testing::MainWindowTest;
using testing::ModalWatcher;
using testing::typeFileName;
using testing::waitUntil;

TEST_F(MainWindowTest, SaveAsksWithTheOldDialogAndAddsTheSuffix) {
  start();
  // The file carries the name the suffix leads to: "pager1" is chosen below, ".sav" is added, and
  // this old content is replaced.
  QFile existing(path("pager1.sav"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old content");
  existing.close();
  // The answer works both ways: it brings the path to choose, and after the click it holds what
  // the dialog showed.
  FileDialogAnswer answer = choosing(path("pager1"));
  ModalWatcher watcher(answerFileDialog(answer));

  button(kSaveButton)->click();
  EXPECT_EQ(watcher.count(), 1U);  // no question about replacing the file
  EXPECT_EQ(answer.mode, QFileDialog::AcceptSave);
  EXPECT_EQ(answer.filterLabel, "Save Eeprom Data Files(*.sav)  ");
  EXPECT_EQ(answer.nameBox, "*.sav");
  EXPECT_EQ(answer.suffix, "sav");
  EXPECT_EQ(answer.folder, QDir(folderPath()).absolutePath());
  EXPECT_FALSE(answer.confirmsOverwrite);
  const auto& image = window_->image().bytes;
  EXPECT_EQ(fileBytes(path("pager1.sav")),
            QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
  EXPECT_TRUE(window_->image().hasMagic());
}

TEST_F(MainWindowTest, CancelledSaveEncodesNothing) {
  start();
  FileDialogAnswer answer;
  ModalWatcher watcher(answerFileDialog(answer));
  // Other tests click the button and check at once; after a key press the count is waited for.
  QTest::keyClick(window_.get(), Qt::Key_F2);
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  EXPECT_EQ(answer.mode, QFileDialog::AcceptSave);
  // The image still equals a fresh one, so encoding has to wait until a file has been chosen.
  EXPECT_EQ(window_->image(), ConfigImage{});
  EXPECT_EQ(QDir(folderPath()).entryList(QDir::Files), QStringList());
}

// A name with a wildcard is a filter: the dialog stays open and lists what matches.
TEST_F(MainWindowTest, PatternInTheNameBoxFiltersTheListAndSavesNothing) {
  start();
  struct Step {
    QString typed;
    bool stillOpen;
    QString filter;
    QString folder;
  };
  std::vector<Step> steps;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Three kinds of pattern: a foreign one, the one the dialog already offers, and one with a
    // folder part, where "sub/pager?.sav" moves the dialog into sub and leaves "pager?.sav" as the
    // filter.
    for (const QString typed : {"*.txt", "*.sav", "sub/pager?.sav"}) {
      typeFileName(*dialog, typed);
      steps.push_back(
          {typed, dialog->isVisible(), dialog->selectedNameFilter(), dialog->directory().dirName()});
    }
    // A pattern leaves the dialog open, so without this the click below would not return.
    dialog->reject();
  });
  // The third pattern needs this folder to exist before the dialog is opened.
  ASSERT_TRUE(QDir(folderPath()).mkdir("sub"));

  button(kSaveButton)->click();
  // Stops here when the callback left early, as the lines below index all three steps.
  ASSERT_EQ(steps.size(), 3U);
  EXPECT_TRUE(steps[0].stillOpen);
  EXPECT_EQ(steps[0].filter, "*.txt");
  EXPECT_TRUE(steps[1].stillOpen);
  EXPECT_EQ(steps[1].filter, "Save Eeprom Data Files(*.sav)  ");
  EXPECT_TRUE(steps[2].stillOpen);
  EXPECT_EQ(steps[2].filter, "pager?.sav");
  EXPECT_EQ(steps[2].folder, "sub");
  EXPECT_EQ(watcher.count(), 1U);
  EXPECT_EQ(QDir(folderPath()).entryList(QDir::Files), QStringList());
  EXPECT_EQ(QDir(path("sub")).entryList(QDir::Files), QStringList());
  EXPECT_EQ(window_->image(), ConfigImage{});
}

TEST_F(MainWindowTest, LoadDecodesTheFileIntoTheSettings) {
  PagerSettings settings;
  // Values unlike the defaults, one of them deep in a table, so that a LOAD that did nothing or
  // mixed up the rows would be noticed.
  settings.function.language = 5;
  settings.function.serialNumber = "0000000077";
  settings.keySets.tables[3].rows[7].id = "1A2F";
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  ASSERT_TRUE(saveImageFile(image, path("other.sav").toStdString()).ok);
  start();
  FileDialogAnswer answer = choosing(path("other.sav"));
  ModalWatcher watcher(answerFileDialog(answer));

  button(kLoadButton)->click();
  EXPECT_EQ(watcher.count(), 1U);
  EXPECT_EQ(answer.mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(answer.filterLabel, "Open Eeprom data Files(*.sav) ");
  EXPECT_EQ(answer.nameBox, "*.sav");
  EXPECT_EQ(answer.suffix, "sav");
  EXPECT_EQ(window_->image(), image);
  EXPECT_EQ(window_->settings().function.serialNumber, "0000000077");
  EXPECT_EQ(window_->settings().keySets.tables[3].rows[7].id, "1A2F");
}

// What the technician set on every page survives SAVE, LOAD, WRITE, READ and SAVE byte for byte,
// in both languages of the window.
class PagesEndToEnd : public MainWindowTest, public ::testing::WithParamInterface<std::uint8_t> {
 protected:
  // A file dialog answered with `name` in the start folder.
  void throughDialog(MainControl command, const char* name) {
    FileDialogAnswer answer = choosing(path(name));
    ModalWatcher watcher(answerFileDialog(answer));
    button(command)->click();
    // One modal means that no error box followed the dialog. A failure leaves this helper but not
    // the test that called it; the name in the message tells which step it was.
    ASSERT_EQ(watcher.count(), 1U) << name;
  }
  // The transfer, its `questions` about unsaved edits answered Discard.
  void transfer(MainControl command, std::size_t questions = 0) {
    ModalWatcher watcher([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // A Discard button marks the question about unsaved edits; another modal, such as the
      // result, is simply closed.
      if (box && box->button(QMessageBox::Discard))
        box->button(QMessageBox::Discard)->click();
      else
        testing::closeModal(modal);
    });
    button(command)->click();
    ASSERT_TRUE(testing::transferEnded(*window_, watcher, questions + 1));
    // The result comes after the questions, so their number is its index: 0 for the WRITE below, 1
    // for the READ.
    const testing::SeenModal& message = watcher.seen()[questions];
    EXPECT_EQ(message.icon, QMessageBox::Information) << message.text.toStdString();
  }
};

TEST_P(PagesEndToEnd, WhatWasTypedComesBackFromThePagerAsItWasSaved) {
  writeDefaultImage(GetParam());
  start();
  QApplication::setActiveWindow(window_.get());
  for (int index = 0; index < kPageCount; ++index) {
    window_->tabControl()->tabBar()->setCurrentIndex(index);
    // PLL, so that the frequency can be typed; the language the window started in.
    testing::setEveryControl(*window_->page(index), {{1055, 1}, {1030, GetParam()}});
  }
  throughDialog(kSaveButton, "typed.sav");
  // A copy, because showSettings and READ overwrite the window's own settings before the
  // comparison at the end.
  const PagerSettings typed = window_->settings();
  throughDialog(kLoadButton, "typed.sav");
  transfer(kWriteButton);
  // Puts defaults in place of what was typed, so that the values found later must have come from
  // the pager. The pages now count as edited, hence the one question at READ.
  showSettings(PagerSettings{});
  transfer(kReadButton, 1);
  throughDialog(kSaveButton, "again.sav");
  // Two empty files would also be equal, so the size is checked first.
  ASSERT_EQ(fileBytes(path("typed.sav")).size(), static_cast<qsizetype>(kImageSize));
  EXPECT_EQ(fileBytes(path("again.sav")), fileBytes(path("typed.sav")));
  EXPECT_EQ(window_->settings().address.address, typed.address.address);
  EXPECT_EQ(window_->settings().messageHeads, typed.messageHeads);
  EXPECT_EQ(window_->settings().keySets, typed.keySets);
}

// The parameter is the language stored in default.sav: 2 starts the window in English, 0 in
// Chinese.
INSTANTIATE_TEST_SUITE_P(Languages, PagesEndToEnd, ::testing::Values(2, 0),
                         [](const auto& info) { return info.param == 0 ? "Chinese" : "English"; });

struct FailingFileCase {
  MainControl button;
  const char* name;
  const char* text;   // what the Chinese window says; %1 stands for the file
  bool pipe = false;  // the file is a pipe that nobody else opens, which the window must not wait on
};
// GoogleTest prints a parameter through this function; without it a failing case would be shown as
// raw bytes.
void PrintTo(const FailingFileCase& c, std::ostream* out) { *out << c.name; }

class FailingFile : public MainWindowTest, public ::testing::WithParamInterface<FailingFileCase> {};

// In the window's language, the system's reason included.
TEST_P(FailingFile, ShowsAnErrorNamingTheFile) {
  if (GetParam().pipe) {
    // Mode 0600 lets the owner read and write, so permissions are not what makes the command fail.
    ASSERT_EQ(::mkfifo(path(GetParam().name).toLocal8Bit().constData(), 0600), 0);
  }
  start();  // without default.sav the window speaks Chinese
  FileDialogAnswer answer = choosing(path(GetParam().name));
  ModalWatcher watcher(answerFileDialog(answer));
  button(GetParam().button)->click();
  // The file dialog, then the error box; the check must stop the test, as the second entry is read
  // next.
  ASSERT_EQ(watcher.count(), 2U);
  const auto& error = watcher.seen()[1];
  EXPECT_EQ(error.icon, QMessageBox::Critical);
  EXPECT_EQ(error.title, QString::fromUtf8(kWindowTitle));
  EXPECT_EQ(error.owner, window_.get());
  EXPECT_EQ(error.text, QString::fromUtf8(GetParam().text).arg(path(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailingFile,
    ::testing::Values(FailingFileCase{kSaveButton, "no-such-folder/pager.sav",
                                      "无法写入文件“%1”：没有那个文件或目录"},
                      FailingFileCase{kLoadButton, "absent.sav", "无法读取文件“%1”：没有那个文件或目录"},
                      FailingFileCase{kSaveButton, "pipe.sav", "无法写入文件“%1”：没有进程读取的管道", true},
                      FailingFileCase{kLoadButton, "pipe.sav", "无法读取文件“%1”：不是普通文件", true}),
    [](const auto& info) {
      // Gives save, load, savePipe and loadPipe; names must differ within one instantiation.
      return std::string(info.param.button == kSaveButton ? "save" : "load") +
             (info.param.pipe ? "Pipe" : "");
    });

class UnsavableDisk : public MainWindowTest, public ::testing::WithParamInterface<testing::SaveFault> {};

// The old file stays whole, nothing is left beside it, and the box names the file and the reason
// as pagerctl does.
TEST_P(UnsavableDisk, SaveKeepsTheOldFileAndSaysWhy) {
  const testing::ScratchMount disk(testing::kSaveDiskBytes);
  // Where the disk cannot be set up the test is skipped with the reason, not failed.
  if (!disk) GTEST_SKIP() << disk.whyNot();
  const QString target = QString::fromStdString((disk.folder() / "pager.sav").string());
  // As long as a real image but of one repeated byte, so that even a partly overwritten file
  // differs from it.
  const QByteArray old(kImageSize, '\x44');
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(old), old.size());
  file.close();
  // Comes after the old file is written, since the fault could otherwise hit the preparation
  // instead of SAVE.
  ASSERT_TRUE(GetParam().spoil(disk));
  writeDefaultImage(2);  // English
  start();
  FileDialogAnswer answer = choosing(target);
  ModalWatcher watcher(answerFileDialog(answer));

  button(kSaveButton)->click();

  ASSERT_EQ(watcher.count(), 2U);
  EXPECT_EQ(watcher.seen()[1].icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.seen()[1].text, QStringLiteral("Cannot write \"%1\": %2").arg(target, GetParam().reason));
  EXPECT_EQ(fileBytes(target), old);
  // A temporary file left behind by the failed save would appear here as a second entry.
  EXPECT_EQ(disk.entries(), std::vector<std::string>{"pager.sav"});
}

INSTANTIATE_TEST_SUITE_P(Files, UnsavableDisk, ::testing::ValuesIn(testing::saveFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, SaveOverAFileAnotherProcessHoldsOpenLeavesThatFileWhole) {
  const QByteArray old(kImageSize, '\x44');
  QFile file(path("pager.sav"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(old), old.size());
  file.close();
  // Must hold the file before SAVE, while the name still leads to the old content.
  testing::HeldFile other(path("pager.sav").toStdString());
  ASSERT_TRUE(other.holding());
  start();
  FileDialogAnswer answer = choosing(path("pager.sav"));
  ModalWatcher watcher(answerFileDialog(answer));

  button(kSaveButton)->click();

  EXPECT_EQ(watcher.count(), 1U);
  const auto& image = window_->image().bytes;
  EXPECT_EQ(fileBytes(path("pager.sav")),
            QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
  // The name now gives the new image while the other holder still reads the old bytes. Both can be
  // true only if SAVE puts a new file under the name instead of writing into the old one.
  const std::vector<std::uint8_t> held = other.contentHeld();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(held.data()), static_cast<qsizetype>(held.size())), old);
}

// The Chinese window's file dialogs speak Chinese, and show every column whole.
TEST_F(MainWindowTest, TheChineseFileDialogIsChineseAndShowsWholeColumns) {
  // Gives the list a row to measure; an empty list counts as a failure below.
  QFile listed(path("pager1.sav"));
  ASSERT_TRUE(listed.open(QIODevice::WriteOnly));
  listed.write(QByteArray(kImageSize, '\0'));
  listed.close();
  start();
  QString title;
  // Stays like this if the callback never runs, so the final check cannot pass by accident.
  std::string cut = "no file listed";
  ModalWatcher watcher([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    title = dialog->windowTitle();
    // The object name of the detail list in Qt's own file dialog; a native dialog has no such
    // child.
    auto* list = dialog->findChild<QTreeView*>("treeView");
    // The columns that are narrower than their texts, once the folder is listed and laid out.
    const auto cutColumns = [list] {
      if (list->model()->rowCount(list->rootIndex()) == 0) return std::string("no file listed");
      std::string cut;
      const QHeaderView* header = list->header();
      for (int column = 1; column < header->count(); ++column) {
        // QTreeView makes this method protected, while the base class has it public, hence the
        // cast. A column 80 wide that needs 95 is reported as "column 1: 80 of 95; ".
        const int needed = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column);
        if (header->sectionSize(column) < needed)
          cut += "column " + std::to_string(column) + ": " + std::to_string(header->sectionSize(column)) +
                 " of " + std::to_string(needed) + "; ";
      }
      // Columns that each fit their texts can together still be wider than the visible part of the
      // list.
      if (header->length() > list->viewport()->width()) cut += "wider than the list";
      return cut;
    };
    // The folder is listed in the background, so the check is repeated for up to two seconds. Its
    // result is not used here, because the next line keeps the text that says what was wrong.
    waitUntil([&] { return cutColumns().empty(); }, 2000);
    cut = cutColumns();
    dialog->reject();
  });
  button(kSaveButton)->click();
  ASSERT_EQ(watcher.count(), 1U);
  EXPECT_EQ(title, QString::fromUtf8("另存为"));
  EXPECT_EQ(cut, "");
}

TEST_F(MainWindowTest, FailedLoadLeavesImageAndSettingsAlone) {
  start();
  FileDialogAnswer answer = choosing(path("absent.sav"));
  ModalWatcher watcher(answerFileDialog(answer));
  button(kLoadButton)->click();
  EXPECT_EQ(watcher.count(), 2U);
  // Both still equal the defaults of a window started without default.sav, so nothing was half
  // loaded.
  EXPECT_EQ(window_->image(), ConfigImage{});
  EXPECT_EQ(window_->settings(), PagerSettings{});
}

// The window starts, as without default.sav, and says why it could not read it; nothing may hold
// the start, such as a pipe that nobody writes into.
TEST_F(MainWindowTest, UnreadableDefaultImageIsReportedAtStart) {
  const struct {
    const char* what;
    bool (*make)(const QString& file);
    const char* reason;
  } cases[] = {
      {"a folder", [](const QString& file) { return QDir().mkdir(file); }, "是一个目录"},
      {"a link to nothing", [](const QString& file) { return QFile::link("gone.sav", file); },
       "没有那个文件或目录"},
      {"a pipe without a writer",
       [](const QString& file) { return ::mkfifo(file.toLocal8Bit().constData(), 0600) == 0; },
       "不是普通文件"},
  };
  const QString file = path(kDefaultImageName);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make(file));
    // Has to exist before start(), because the box belongs to the start itself.
    ModalWatcher watcher;
    start();
    ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8("无法读取文件“%1”：%2").arg(file, c.reason));
    EXPECT_EQ(window_->image(), ConfigImage{});
    EXPECT_EQ(window_->settings(), PagerSettings{});
    // The window goes before its file does, and the next case starts a new one.
    window_.reset();
    // rmdir takes the folder and fails on the link and the pipe, which remove then takes. The name
    // must be free again, or the next case could not be made.
    ASSERT_TRUE(QDir().rmdir(file) || QFile::remove(file));
  }
}

}  // namespace
}  // namespace pager
