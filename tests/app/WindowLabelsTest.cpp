// Labels and order reports from the window: the log dialog's "Labels…" and "Report…", and the
// label after each verified WRITE, single or a round, read back by Debian's zbarimg and pdftotext.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "MainWindowFixture.h"
#include "app/LabelOutputDialog.h"
#include "app/PageTabs.h"
#include "app/ProgrammingLogDialog.h"
#include "labels/LabelText.h"
#include "log/SampleRecords.h"
#include "log/SqliteLog.h"
#include "pages/TemplatePage.h"
#include "support/ToolOutput.h"

namespace pager {
namespace {

using testing::ModalWatcher;
using testing::SeenModal;
using testing::waitUntil;

// The output dialog answered with `file` and `layout`; every other modal widget closed.
ModalWatcher::Answer outputTo(const QString& file, labels::LabelLayout layout = labels::LabelLayout::roll) {
  // The lambda holds copies of both values, since the watcher calls it later, when the temporary
  // string a caller passed may be gone.
  return [file, layout](QWidget* modal) {
    // One answer serves a whole sequence of modals: a message box gives null here and goes to
    // closeModal(), so a WRITE's box and the output dialog after it need no separate watchers.
    auto* dialog = dynamic_cast<LabelOutputDialog*>(modal);
    if (!dialog) return testing::closeModal(modal);
    dialog->findChild<QLineEdit*>("file")->setText(file);
    // The indexes rely on the order of the dialog's list: roll first, sheet second. A layout
    // inserted before them would make the tests pick the wrong one.
    dialog->findChild<QComboBox*>("layout")->setCurrentIndex(layout == labels::LabelLayout::roll ? 0 : 1);
    // Accepting runs the dialog's own check of the file name, so a name it refuses leaves the
    // dialog unaccepted.
    dialog->accept();
  };
}

// The codes a label of `record` holds, as zbarimg names them.
std::multiset<std::string> codesOf(const std::vector<LogRecord>& records) {
  // A multiset keeps duplicates, so a label drawn twice, or one missing among equal ones, makes
  // the comparison fail. Each record adds two codes: three records give six entries.
  std::multiset<std::string> codes;
  for (const LogRecord& record : records) {
    codes.insert("QR-Code:" + labels::identityCode(record));
    codes.insert("CODE-128:" + record.serialNumber);
  }
  return codes;
}

// One line for each modal seen, in order, printed when a count is wrong so that the failure tells
// which box came or stayed away.
std::string seenTexts(const ModalWatcher& watcher) {
  std::string texts;
  for (const SeenModal& seen : watcher.seen())
    texts +=
        seen.className.toStdString() + " " + seen.title.toStdString() + ": " + seen.text.toStdString() + "\n";
  return texts;
}

// The final "-" sends the text to standard output. A command that gives nothing yields "", in
// which no search succeeds; a test that expects some text to be absent must therefore also look
// for text that is present.
std::string pdfText(const QString& pdf) {
  return testing::commandOutput("pdftotext -layout '" + pdf.toStdString() + "' -").value_or("");
}

// Three records are logged, the middle one a failed WRITE, so a test can tell records that earn a
// label from those that don't. The dialog is given the database's path and not a log object.
class LogDialogLabels : public testing::StartFolder {
 protected:
  void SetUp() override {
    StartFolder::SetUp();
    // The log is local to SetUp(), so this connection is gone before a test opens the dialog on
    // the same file.
    SqliteLog log(database());
    // An empty string from record() means success; anything else is the error, and stops the test
    // before it runs on a partly filled log.
    for (const LogRecord& made : records_) ASSERT_EQ(log.record(made), "");
  }
  std::string database() const { return path("log.sqlite3").toStdString(); }
  std::unique_ptr<ProgrammingLogDialog> open(bool chinese = false) {
    auto dialog = std::make_unique<ProgrammingLogDialog>(database(), folderPath().toStdString(), chinese);
    dialog->show();
    return dialog;
  }
  // The records newest first, as the dialog shows them.
  const std::vector<LogRecord> records_{
      sample("2026-01-01T08:00:00Z", "0000000001", 20000),
      sample("2026-01-02T09:30:00Z", "0000000002", 900, "Write Error!!!"),
      sample("2026-01-03T07:00:00Z", "0000000003", 1000),
  };
};

TEST_F(LogDialogLabels, TheSelectedWritesLabelsScanBackToTheirIdentitiesAndTheOthersAreSkipped) {
  if (!testing::programFound("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  const auto dialog = open();
  QTableView* table = dialog->findChild<QTableView*>("records");
  table->selectAll();
  const QString png = path("labels.png");
  // The watcher must exist before the click: the modals are answered while click() is still
  // running, which is why the count can be checked right after it.
  ModalWatcher watcher(outputTo(png));
  dialog->findChild<QPushButton*>("labels")->click();
  // First the output dialog, then the box with the result. This is an ASSERT because the next line
  // indexes the second entry.
  ASSERT_EQ(watcher.count(), 2U);
  const SeenModal& box = watcher.seen()[1];
  EXPECT_EQ(box.icon, QMessageBox::Information);
  EXPECT_EQ(box.text, "2 labels written to " + png +
                          "\n1 of the records selected are no WRITE that passed: they have no label.");
  // A roll has one label a page: the second is labels-2.png.
  std::multiset<std::string> codes = testing::decodedCodes(png.toStdString());
  // merge() on a multiset moves equal codes too, so a code found on both pages is still counted
  // twice.
  codes.merge(testing::decodedCodes(path("labels-2.png").toStdString()));
  // Two records with two codes each make four entries; a label for the failed record would add two
  // more.
  EXPECT_EQ(codes, codesOf({records_[0], records_[2]}));
}

TEST_F(LogDialogLabels, NothingWrittenSelectedAsksForNoOutput) {
  const auto dialog = open(true);
  QTableView* table = dialog->findChild<QTableView*>("records");
  table->selectRow(1);  // the failed WRITE
  // The answer could fill in an output dialog, though none is expected: if one opened, it would be
  // counted and the check for one modal would fail.
  ModalWatcher watcher(outputTo(path("labels.pdf")));
  dialog->findChild<QPushButton*>("labels")->click();
  ASSERT_EQ(watcher.count(), 1U);
  EXPECT_EQ(watcher.seen()[0].text, "请选择要生成标签的写入记录。");
}

TEST_F(LogDialogLabels, TheReportHoldsTheRecordsTheFilterShows) {
  if (!testing::programFound("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const auto dialog = open();
  auto* since = dialog->findChild<QLineEdit*>("since");
  since->setText("2026-01-02");
  // Setting the text from code raises no returnPressed signal; the key press does, as when a user
  // applies the filter.
  QTest::keyClick(since, Qt::Key_Return);
  const QString pdf = path("report.pdf");
  ModalWatcher watcher(outputTo(pdf));
  dialog->findChild<QPushButton*>("report")->click();
  ASSERT_EQ(watcher.count(), 2U);
  EXPECT_EQ(watcher.seen()[1].text, "The order report is written to " + pdf);
  const std::string text = pdfText(pdf);
  // The failed WRITE belongs in the report, though it would get no label. It also shows that the
  // filter's day is included: 09:30 on January 2 is kept, 08:00 on January 1 is not.
  EXPECT_NE(text.find("0000000002"), std::string::npos) << text;
  EXPECT_NE(text.find("0000000003"), std::string::npos) << text;
  // This check would pass on an empty text as well; the two searches before it rule that out.
  EXPECT_EQ(text.find("0000000001"), std::string::npos) << "the filter leaves out the first: " << text;
  EXPECT_NE(text.find("since 2026-01-02"), std::string::npos) << text;
}

TEST_F(LogDialogLabels, AFileOfAnotherKindIsRefusedInTheDialog) {
  // The dialog is never shown or run modally, so accept() can be called directly, without a
  // watcher.
  LabelOutputDialog dialog(LabelOutputDialog::Content::labels, folderPath().toStdString(), false);
  dialog.findChild<QLineEdit*>("file")->setText(path("labels.txt"));
  dialog.accept();
  // Rejected is also the result a QDialog starts with, so this says that accept() returned without
  // accepting; the reason is then read from the dialog itself.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.findChild<QLabel*>("problem")->text(),
            path("labels.txt") + ": a file ends in .pdf or .png");
}

class LabelAfterWrite : public testing::MainWindowTest {
 protected:
  // Opens the log file anew on each call, so it returns what has been stored by then and not what
  // the window holds in memory. The empty query sets no filter, and the tests take back() as the
  // latest WRITE.
  std::vector<LogRecord> logged() const {
    SqliteLog log(log_.location);
    return queryRecords(log, {}).records;
  }
  // The pages in `language` (2 English, 0 Chinese) with a serial number a label can hold.
  void writeDefaultImage(std::uint8_t language) {
    // This overload hides the base class's function of the same name, hence the qualified call at
    // its end. The image must be written before start().
    PagerSettings settings;
    settings.function.language = language;
    applyIdentity(settings, {1000, "0000000001"});
    MainWindowTest::writeDefaultImage(settings);
  }
  // Each pager the next identity of the series: the technician's choice for the run.
  void tickIncrements() {
    // The page is brought to the front before the key is sent, so that its control is on show when
    // the key arrives. Both address and serial number advance, which gives two WRITEs different
    // codes.
    for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}}) {
      window_->tabControl()->tabBar()->setCurrentIndex(page);
      QTest::keyClick(window_->page(page)->control(box), Qt::Key_Space);
    }
  }
  std::unique_ptr<SimulatedLibrary> station_;  // outlives the window
};

TEST_F(LabelAfterWrite, EachVerifiedWriteGetsItsLabelInTheSessionsFile) {
  if (!testing::programFound("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  writeDefaultImage(2);
  start();
  tickIncrements();
  menuItem("labelAfterWrite")->setChecked(true);
  const QString png = path("after.png");
  for (int write = 0; write < 2; ++write) {
    // A new watcher for each WRITE starts its count at zero, so a second output dialog would show
    // up as 2 where 1 is expected.
    ModalWatcher watcher(outputTo(png, labels::LabelLayout::sheet));
    button(kWriteButton)->click();
    // The output is asked once: the first WRITE's box, then the dialog; the second's box alone.
    ASSERT_TRUE(testing::transferEnded(*window_, watcher, write == 0 ? 2 : 1)) << seenTexts(watcher);
    EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(kWriteOkMessage));
    // The sheet holds every label of the session.
    EXPECT_EQ(testing::decodedCodes(png.toStdString()), codesOf(logged()));
  }
  // Comparing the sheet with the log would also succeed if both were empty or short; the size pins
  // it to two labels.
  EXPECT_EQ(logged().size(), 2U);
}

TEST_F(LabelAfterWrite, ChineseCaptionsAndALabelThatFailsIsOneWarningAfterWriteOk) {
  if (!testing::programFound("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  writeDefaultImage(0);
  start();
  menuItem("labelAfterWrite")->setChecked(true);
  const QString pdf = path("after.pdf");
  {
    // The block ends this watcher before the second half of the test makes its own, with another
    // answer and another count.
    ModalWatcher watcher(outputTo(pdf));
    button(kWriteButton)->click();
    ASSERT_TRUE(testing::transferEnded(*window_, watcher, 2)) << seenTexts(watcher);
    EXPECT_EQ(watcher.seen()[1].title, "标签…");
  }
  const std::string text = pdfText(pdf);
  for (const QString& caption : {labels::labelCaptions(labels::LabelLanguage::chinese).address,
                                 labels::labelCaptions(labels::LabelLanguage::chinese).serial})
    EXPECT_NE(text.find(caption.toStdString()), std::string::npos) << text;

  // The chosen output goes with the window: the new one asks again, which is why three modals are
  // expected below and not two. The window goes first, then the image is replaced, then start()
  // reads it.
  window_.reset();
  writeDefaultImage(2);
  start();
  menuItem("labelAfterWrite")->setChecked(true);
  // The name ends in .pdf, so the dialog accepts it; the failure comes only when the label is
  // written. The order is the WRITE's box, the output dialog, the warning.
  ModalWatcher watcher(outputTo(path("no such folder/after.pdf")));
  button(kWriteButton)->click();
  ASSERT_TRUE(testing::transferEnded(*window_, watcher, 3));
  EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(kWriteOkMessage));
  EXPECT_EQ(watcher.seen()[2].icon, QMessageBox::Warning);
  EXPECT_TRUE(
      watcher.seen()[2].text.startsWith("The pager is written, but its label is not:\nNo labels made: "))
      << watcher.seen()[2].text.toStdString();
  EXPECT_TRUE(watcher.seen()[2].text.contains("no such folder/after.pdf"))
      << watcher.seen()[2].text.toStdString();
  // A label that fails must not change what the log says of the WRITE.
  EXPECT_EQ(logged().back().outcome, kWriteOkMessage);
  EXPECT_FALSE(window_->hasUnsavedEdits()) << "the WRITE stays verified";
}

// A pager whose serial number no Code 128 holds (none typed) gets no label, said once; the next
// pager's label goes into the session's file all the same.
TEST_F(LabelAfterWrite, ALabelThatCannotBeDrawnIsSaidOnceAndTheNextIsMade) {
  if (!testing::programFound("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  // Built here and not by the fixture's helper, which always sets a serial number; the empty one
  // is the point of this test. The same settings get a second identity further down.
  PagerSettings settings;
  settings.function.language = 2;
  applyIdentity(settings, {1000, ""});
  MainWindowTest::writeDefaultImage(settings);
  start();
  menuItem("labelAfterWrite")->setChecked(true);
  const QString png = path("after.png");
  {
    ModalWatcher watcher(outputTo(png));
    button(kWriteButton)->click();
    ASSERT_TRUE(testing::transferEnded(*window_, watcher, 3)) << seenTexts(watcher);
    EXPECT_EQ(watcher.seen()[2].icon, QMessageBox::Warning);
    EXPECT_TRUE(watcher.seen()[2].text.contains("Code 128")) << watcher.seen()[2].text.toStdString();
  }
  applyIdentity(settings, {1001, "0000000002"});
  showSettings(settings);
  // Only the WRITE's box is expected, so the file chosen before the failed label is still in use
  // and isn't asked for again.
  ModalWatcher watcher(outputTo(png));
  button(kWriteButton)->click();
  ASSERT_TRUE(testing::transferEnded(*window_, watcher, 1)) << seenTexts(watcher);
  // The log holds both WRITEs, but the first has no label, so only the latest record's codes may
  // be found.
  EXPECT_EQ(testing::decodedCodes(png.toStdString()), codesOf({logged().back()}));
}

TEST_F(LabelAfterWrite, WithoutALogTheItemIsGreyAndSaysWhy) {
  // Set before start(), so that the window is made without a log.
  log_.recording = false;
  start();
  QAction* item = menuItem("labelAfterWrite");
  EXPECT_FALSE(item->isEnabled());
  EXPECT_TRUE(item->toolTip().contains("--no-log")) << item->toolTip().toStdString();
}

TEST_F(LabelAfterWrite, EachPagerOfARoundGetsItsLabel) {
  if (!testing::programFound("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  station_ = std::make_unique<SimulatedLibrary>(SimulatedLibrary::programmers(2));
  SimulatedLibrary& station = *station_;
  writeDefaultImage(2);
  start(station, recordedPauses_);
  tickIncrements();
  menuItem("labelAfterWrite")->setChecked(true);
  const QString pdf = path("round.pdf");
  ModalWatcher watcher(outputTo(pdf, labels::LabelLayout::sheet));
  QTest::keyClick(window_.get(), Qt::Key_F6);
  // Both conditions are needed: the transfer must be over, and the box that ends the round and the
  // output dialog must both have been answered. Unlike a single WRITE, a round shows one box for
  // all its pagers.
  ASSERT_TRUE(waitUntil([&] { return !window_->transferBusy() && watcher.count() == 2; }, 60000));
  EXPECT_TRUE(watcher.seen()[0].text.startsWith("The round has ended: 2 written"))
      << watcher.seen()[0].text.toStdString();
  // zbarimg reads pictures, so the PDF is turned into images first. On the sheet layout both
  // labels share a page, hence exactly one image.
  const auto pages = testing::rasterised(pdf.toStdString(), path("round").toStdString());
  ASSERT_TRUE(pages && pages->size() == 1U);
  EXPECT_EQ(testing::decodedCodes(*pages->begin()), codesOf(logged()));
  EXPECT_EQ(logged().size(), 2U);
}

}  // namespace
}  // namespace pager
