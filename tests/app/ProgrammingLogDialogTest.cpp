// "Programming log…": the log's records newest first in pagerctl log's columns, sorted by any
// column, kept by pagerctl log's filters, exported as its CSV, and a log that cannot be read said
// in the dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "FileDialogAnswer.h"
#include "MainWindowFixture.h"
#include "app/IdentityPoolDialog.h"
#include "app/LogRecordModel.h"
#include "app/OpenReservationsBox.h"
#include "app/ProgrammingLogDialog.h"
#include "log/LogCsv.h"
#include "log/LogTable.h"
#include "log/SqliteLog.h"
#include "support/EnvironmentVariable.h"
#include "support/HoldersOf.h"
#include "support/ScratchMount.h"

namespace pager {
namespace {

using testing::answerFileDialog;
using testing::choosing;
using testing::FileDialogAnswer;
using testing::HolderList;
using testing::holdersOf;
using testing::MainWindowTest;
using testing::ModalWatcher;

// Builds a log record from the five fields the tests tell records apart by; host, user, port and
// source are the same in each. `address1` goes to index 0 of the address array, so address N is at
// index N - 1.
LogRecord record(const char* time, TransferKind kind, const char* outcome, std::uint32_t address1,
                 const char* serial) {
  LogRecord made;
  made.time = time;
  made.host = "bench-2";
  made.user = "tech";
  made.port = "1-4.2";
  made.kind = kind;
  made.outcome = outcome;
  made.address[0] = address1;
  made.serialNumber = serial;
  // The digest is taken over the 20 characters of a time such as "2026-01-01T08:00:00Z", so
  // records of different times get different hashes. A shorter `time` would be read past its end.
  made.imageSha256 = sha256Hex({reinterpret_cast<const std::uint8_t*>(time), 20});
  made.source = "orders, \"May\".sav";  // a name CSV must quote
  return made;
}

// The four records are made to overlap, so that each filter and sort has something to part: kFirst
// is the only one with a pool, and its address 1 comes back as address 5 of kThird.
const LogRecord kFirst = [] {
  LogRecord write = record("2026-01-01T08:00:00Z", TransferKind::write, "Write OK!!!", 20000, "0000000001");
  write.pool = "order-17";
  return write;
}();
const LogRecord kSecond =
    record("2026-01-02T09:30:00Z", TransferKind::write, "Write Error!!!", 900, "0000000002");
// The only read. Index 4 is address 5, which the table shows as "1000 5:20000": address 1 bare,
// the other one with its number before it.
const LogRecord kThird = [] {
  LogRecord read = record("2026-01-02T18:00:00Z", TransferKind::read, "Read OK!!!", 1000, "0000000003");
  read.address[4] = 20000;
  return read;
}();
// Shares its serial number with kSecond and its address 1 with kThird, so neither field alone
// picks it out, and sorting by address meets a tie. It is also the only record with a backup.
const LogRecord kFourth = [] {
  LogRecord write = record("2026-01-03T07:00:00Z", TransferKind::write,
                           "USB device error,Please reinsert the USB decive !!!", 1000, "0000000002");
  write.backup = "backups/0000000002-20260103-070000.sav";
  return write;
}();

// Gives each test a folder of its own with a log of the four records in it. The dialog reads the
// log while it is being constructed, so a test that needs more records, a reservation or a damaged
// file prepares that before it calls open().
class ProgrammingLogDialogTest : public testing::StartFolder {
 protected:
  void SetUp() override {
    StartFolder::SetUp();
    SqliteLog log(database());
    // An empty string from record() means success. The records go in oldest first, so a table that
    // merely kept the order of insertion would fail the newest-first checks.
    for (const LogRecord& made : {kFirst, kSecond, kThird, kFourth}) ASSERT_EQ(log.record(made), "");
  }

  std::string database() const { return path("log.sqlite3").toStdString(); }
  // Shows the dialog as well as building it, because focus, visibility and the header's geometry
  // are checked on it.
  std::unique_ptr<ProgrammingLogDialog> open(bool chinese = false) {
    auto dialog = std::make_unique<ProgrammingLogDialog>(database(), folderPath().toStdString(), chinese);
    dialog->show();
    return dialog;
  }

  // The helpers find widgets by object name, so those names are part of what the dialog must keep:
  // findChild gives null for a name that is gone, and the callers use the result unchecked.
  static QTableView* table(const QDialog& dialog) { return dialog.findChild<QTableView*>("records"); }
  static QString status(const QDialog& dialog) { return dialog.findChild<QLabel*>("status")->text(); }
  static QPushButton* exportButton(const QDialog& dialog) { return dialog.findChild<QPushButton*>("export"); }
  // A column of the table, top to bottom.
  static QStringList column(const QDialog& dialog, int index) {
    QStringList cells;
    const QAbstractItemModel* model = table(dialog)->model();
    // Counts only the rows the model has fetched so far, so for a log of more than one page this
    // is not the whole column.
    for (int row = 0; row < model->rowCount(); ++row) cells << model->index(row, index).data().toString();
    return cells;
  }
  // What the technician types into the filter field `name`, Enter included.
  static void typeFilter(QDialog& dialog, const char* name, const QString& text) {
    auto* field = dialog.findChild<QLineEdit*>(name);
    // clear() alone is not an edit by the user; the Return at the end is what applies the filter.
    // With an empty `text` no other key is sent, and the Return takes the filter away.
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  // The CSV that "Export to CSV…" writes into NAME.csv.
  QByteArray exported(QDialog& dialog, const QString& name) const {
    FileDialogAnswer answer = choosing(path(name));
    // The watcher has to be there before the click, since the file dialog runs its own event loop
    // inside click(). It works on `answer`, which is declared first and so outlives it.
    ModalWatcher watcher(answerFileDialog(answer));
    exportButton(dialog)->click();
    // One modal window is the file dialog alone; a failed export would add a message box. The name
    // goes in without a suffix, and the file is then read as NAME.csv.
    EXPECT_EQ(watcher.count(), 1U);
    return testing::fileBytes(path(name + ".csv"));
  }
  // Records are compared by their times, which serve as keys because the four of the fixture all
  // differ.
  static std::vector<std::string> times(const std::vector<LogRecord>& records) {
    std::vector<std::string> shown;
    for (const LogRecord& made : records) shown.push_back(made.time);
    return shown;
  }
};

// Times in the bench's local time beside UTC (Berlin: an hour ahead in January), and the pool.
TEST_F(ProgrammingLogDialogTest, ShowsEveryRecordNewestFirstInPagerctlsColumnsWithLocalTimesAndPools) {
  // Declared before the dialog, so it is destroyed after it and the zone holds for as long as
  // cells are read.
  const testing::EnvironmentVariable berlin("TZ", "Europe/Berlin");
  const auto dialog = open();
  EXPECT_EQ(dialog->windowTitle(), "Programming log");
  EXPECT_EQ(column(*dialog, LogRecordModel::kUtcTime),
            QStringList({QString::fromStdString(kFourth.time), QString::fromStdString(kThird.time),
                         QString::fromStdString(kSecond.time), QString::fromStdString(kFirst.time)}));
  EXPECT_EQ(column(*dialog, LogRecordModel::kLocalTime),
            QStringList({"2026-01-03 08:00:00", "2026-01-02 19:00:00", "2026-01-02 10:30:00",
                         "2026-01-01 09:00:00"}));
  EXPECT_EQ(column(*dialog, LogRecordModel::kPool), QStringList({"", "", "", "order-17"}));
  QStringList headers;
  for (int i = 0; i < table(*dialog)->model()->columnCount(); ++i)
    headers << table(*dialog)->model()->headerData(i, Qt::Horizontal).toString();
  EXPECT_EQ(headers, QStringList({"Local time", "Time (UTC)", "Kind", "Outcome", "Port", "Addresses",
                                  "Serial number", "Pool", "SHA-256", "Source", "Host", "User", "Backup"}));
  // The third record, second from the top: its cells as pagerctl log's table shows them.
  QStringList cells;
  // Starts at the UTC time and leaves out the pool, because the local time and the pool are the
  // two columns logTableFields does not give. That leaves 11 of the 13 columns, with the addresses
  // at index 4: time, kind, outcome, port, addresses.
  for (int i = LogRecordModel::kUtcTime; i < table(*dialog)->model()->columnCount(); ++i)
    if (i != LogRecordModel::kPool) cells << table(*dialog)->model()->index(1, i).data().toString();
  QStringList expected;
  for (const std::string& cell : logTableFields(kThird)) expected << QString::fromStdString(cell);
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(cells[4], "1000 5:20000");
  EXPECT_EQ(table(*dialog)->model()->index(0, LogRecordModel::kBackup).data().toString(),
            "backups/0000000002-20260103-070000.sav");
  EXPECT_EQ(status(*dialog), "4 records");
}

// A long outcome is cut short, so that port, addresses and serial number stay in sight; the whole
// of a cell is its tooltip.
TEST_F(ProgrammingLogDialogTest, ALongCellIsCutShortAndWholeInItsTooltip) {
  LogRecord longOne = kFourth;
  // Later than the fixture's records, so this one is row 0 in the checks below.
  longOne.time = "2026-01-04T07:00:00Z";
  longOne.outcome = "The pager did not answer: " + std::string(300, 'x');
  ASSERT_EQ(SqliteLog(database()).record(longOne), "");
  const auto dialog = open();
  QTableView* view = table(*dialog);
  const QHeaderView* header = view->horizontalHeader();
  // Position plus width is the column's right edge in viewport coordinates. When it is less than
  // the viewport's width, the whole column can be seen without scrolling.
  EXPECT_LT(header->sectionViewportPosition(LogRecordModel::kSerialNumber) +
                header->sectionSize(LogRecordModel::kSerialNumber),
            view->viewport()->width())
      << "the serial number is in sight";
  const QModelIndex outcome = view->model()->index(0, LogRecordModel::kOutcome);
  EXPECT_EQ(outcome.data(Qt::ToolTipRole).toString().toStdString(), longOne.outcome);
  EXPECT_EQ(view->model()->index(0, LogRecordModel::kSha256).data(Qt::ToolTipRole).toString().toStdString(),
            longOne.imageSha256);
  EXPECT_EQ(view->model()->index(0, LogRecordModel::kSource).data(Qt::ToolTipRole).toString(),
            "orders, \"May\".sav");
}

TEST_F(ProgrammingLogDialogTest, AClickOnAColumnSortsByItAndAddressesAsNumbers) {
  const auto dialog = open();
  QHeaderView* header = table(*dialog)->horizontalHeader();
  // The click goes to the header's viewport, which is the widget that receives mouse events, and
  // to the middle of the section, away from the edges where a press would start a resize. The
  // position is worked out anew at each click.
  const auto clickColumn = [header](int index) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(index) + header->sectionSize(index) / 2,
                             header->height() / 2));
  };
  // The first click sorts upwards. As text the order would be 1000, 20000, 900; as numbers 900
  // comes first.
  clickColumn(LogRecordModel::kAddresses);
  // Records of the same address 1 keep the order they had: newest first.
  EXPECT_EQ(column(*dialog, LogRecordModel::kAddresses),
            QStringList({"900", "1000", "1000 5:20000", "20000"}));
  // The second click turns the order round but not the tie: kFourth ("1000") still stands before
  // kThird ("1000 5:20000"). Reversing the rows of the upward sort would swap the two.
  clickColumn(LogRecordModel::kAddresses);
  EXPECT_EQ(column(*dialog, LogRecordModel::kAddresses),
            QStringList({"20000", "1000", "1000 5:20000", "900"}));
  clickColumn(LogRecordModel::kOutcome);
  EXPECT_EQ(column(*dialog, LogRecordModel::kOutcome),
            QStringList({"Read OK!!!", "USB device error,Please reinsert the USB decive !!!",
                         "Write Error!!!", "Write OK!!!"}));
}

// One setting of all the filters and what it leaves. An empty string or row 0 means no filter, and
// `kept` is listed oldest first, since the test reverses it before comparing.
struct FilterCase {
  const char* name;
  QString since;
  QString until;
  QString serialNumber;
  QString address;
  int outcome;  // the list's row: any, ok, failed
  int kind;     // any, READ, WRITE
  std::vector<LogRecord> kept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FilterCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LogFilters : public ProgrammingLogDialogTest, public ::testing::WithParamInterface<FilterCase> {};

// Sets the filters one after another, so they add up, and looks only at the final state. The
// records, the row count and the status line must all agree with it.
TEST_P(LogFilters, KeepWhatPagerctlLogKeeps) {
  const auto dialog = open();
  const FilterCase& c = GetParam();
  typeFilter(*dialog, "since", c.since);
  typeFilter(*dialog, "until", c.until);
  typeFilter(*dialog, "serialNumber", c.serialNumber);
  typeFilter(*dialog, "address", c.address);
  dialog->findChild<QComboBox*>("outcome")->setCurrentIndex(c.outcome);
  dialog->findChild<QComboBox*>("kind")->setCurrentIndex(c.kind);
  std::vector<std::string> newestFirst = times(c.kept);
  std::ranges::reverse(newestFirst);
  EXPECT_EQ(times(dialog->records()), newestFirst);
  EXPECT_EQ(table(*dialog)->model()->rowCount(), static_cast<int>(c.kept.size()));
  EXPECT_EQ(status(*dialog), c.kept.size() == 1 ? QStringLiteral("1 record")
                                                : QStringLiteral("%1 records").arg(c.kept.size()));
}

// Both bounds are inclusive: from 09:30 until 18:00:00 keeps kSecond at 09:30:00 and kThird at
// 18:00:00. A bare date as the upper bound reaches to the end of that day, so 2026-01-02 keeps the
// record of 18:00. A serial number matches by any part of it, and an address in any position, so
// 20000 finds kFirst by address 1 and kThird by address 5. In "Together", kSecond has the right
// serial number, outcome and kind, but fails on its date and on its address 900.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogFilters,
    ::testing::Values(
        FilterCase{"None", {}, {}, {}, {}, 0, 0, {kFirst, kSecond, kThird, kFourth}},
        FilterCase{"SinceADay", "2026-01-02", {}, {}, {}, 0, 0, {kSecond, kThird, kFourth}},
        FilterCase{"UntilTheEndOfADay", {}, "2026-01-02", {}, {}, 0, 0, {kFirst, kSecond, kThird}},
        FilterCase{
            "BetweenTimes", "2026-01-02T09:30", "2026-01-02T18:00:00", {}, {}, 0, 0, {kSecond, kThird}},
        FilterCase{"SerialNumber", {}, {}, "0000000002", {}, 0, 0, {kSecond, kFourth}},
        FilterCase{"APartOfTheSerialNumber", {}, {}, "02", {}, 0, 0, {kSecond, kFourth}},
        FilterCase{
            "TheStartOfEverySerialNumber", {}, {}, "00000", {}, 0, 0, {kFirst, kSecond, kThird, kFourth}},
        FilterCase{"AnyOfTheAddresses", {}, {}, {}, "20000", 0, 0, {kFirst, kThird}},
        FilterCase{"Ok", {}, {}, {}, {}, 1, 0, {kFirst, kThird}},
        FilterCase{"Failed", {}, {}, {}, {}, 2, 0, {kSecond, kFourth}},
        FilterCase{"Reads", {}, {}, {}, {}, 0, 1, {kThird}},
        FilterCase{"Writes", {}, {}, {}, {}, 0, 2, {kFirst, kSecond, kFourth}},
        FilterCase{"Together", "2026-01-03", {}, "0000000002", "1000", 2, 2, {kFourth}}),
    [](const auto& info) { return std::string(info.param.name); });

// The values lie just outside what each field takes, such as a month 13, or 4294967296, which is
// one more than 32 bits hold. A filter that cannot be read must not count as no filter, or the
// export would hold records nobody asked for.
TEST_F(ProgrammingLogDialogTest, AWrongFilterIsSaidAndNothingIsShownOrExported) {
  const auto dialog = open();
  const struct {
    const char* field;
    QString typed;
    QString problem;
  } cases[] = {
      {"since", "2026-13-01", "Since: enter YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] (UTC)"},
      {"until", "yesterday", "Until: enter YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] (UTC)"},
      {"address", "4294967296", "Address: enter a number from 0 to 4294967295"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    typeFilter(*dialog, c.field, c.typed);
    EXPECT_EQ(status(*dialog), c.problem);
    EXPECT_EQ(table(*dialog)->model()->rowCount(), 0);
    EXPECT_FALSE(exportButton(*dialog)->isEnabled());
    // Emptying the field must bring back all four records and the export button; it also leaves
    // the dialog unfiltered for the next case.
    typeFilter(*dialog, c.field, {});
    EXPECT_EQ(table(*dialog)->model()->rowCount(), 4);
    EXPECT_TRUE(exportButton(*dialog)->isEnabled());
  }
}

TEST_F(ProgrammingLogDialogTest, ExportWritesTheRecordsShownAsPagerctlLogsCsv) {
  const auto dialog = open();
  // Row 2 is "failed", which keeps kSecond and kFourth.
  dialog->findChild<QComboBox*>("outcome")->setCurrentIndex(2);
  FileDialogAnswer answer = choosing(path("failed"));
  ModalWatcher watcher(answerFileDialog(answer));
  exportButton(*dialog)->click();
  ASSERT_EQ(watcher.count(), 1U);
  // `answer` also carries back how the file dialog was set up: for saving, with csv as its default
  // suffix, and opened in the folder given to the constructor.
  EXPECT_EQ(answer.mode, QFileDialog::AcceptSave);
  EXPECT_EQ(answer.suffix, "csv");
  EXPECT_EQ(answer.folder, folderPath());
  const std::string csv = logCsv({kFourth, kSecond});  // newest first, as shown
  EXPECT_EQ(testing::fileBytes(path("failed.csv")), QByteArray::fromStdString(csv));
  EXPECT_EQ(status(*dialog), "2 records exported to " + path("failed.csv"));
}

// The table holds the first page; the export holds every record the filters keep.
TEST_F(ProgrammingLogDialogTest, ExportWritesRecordsNotFetchedYetToo) {
  // With the fixture's four records the log holds 104 more than one page, so some are still
  // unfetched when the dialog opens.
  constexpr std::size_t kMore = LogRecordModel::kPageRecords + 100;
  {
    SqliteLog log(database());
    // The copies share kSecond's time, so newest first they stand behind kFourth and kThird and
    // before kFirst, which ends up last, beyond the first page.
    for (std::size_t i = 0; i < kMore; ++i) ASSERT_EQ(log.record(kSecond), "");
  }
  const auto dialog = open();
  EXPECT_EQ(dialog->records().size(), LogRecordModel::kPageRecords);
  // The status line counts every record the filters keep, not just the rows loaded so far.
  EXPECT_EQ(status(*dialog), QStringLiteral("%1 records").arg(kMore + 4));
  const QByteArray csv = exported(*dialog, QStringLiteral("all"));
  EXPECT_EQ(csv.count("\r\n"), static_cast<qsizetype>(kMore + 4 + 1)) << "the header and every record";
  EXPECT_TRUE(csv.startsWith(QByteArray::fromStdString(logCsv({kFourth})))) << "newest first, as shown";
  // kFirst is the oldest record and was not in the first page, so finding it at the end shows that
  // the export went on past the fetched rows.
  EXPECT_TRUE(csv.endsWith(QByteArray::fromStdString(logCsvLine(logCsvFields(kFirst)))));
  EXPECT_EQ(status(*dialog), QStringLiteral("%1 records exported to ").arg(kMore + 4) + path("all.csv"));
  // Sorted by another column, the table's order needs every record: the export fetches them first.
  table(*dialog)->sortByColumn(LogRecordModel::kAddresses, Qt::DescendingOrder);
  const QByteArray sorted = exported(*dialog, QStringLiteral("by-address"));
  EXPECT_EQ(sorted.count("\r\n"), static_cast<qsizetype>(kMore + 4 + 1));
  // kFirst can only come first here if the sort covered the whole log, because it is not among the
  // records of the first page.
  EXPECT_TRUE(sorted.startsWith(QByteArray::fromStdString(logCsv({kFirst})))) << "address 1 20000 first";
  EXPECT_TRUE(sorted.endsWith(QByteArray::fromStdString(logCsvLine(logCsvFields(kSecond))))) << "900 last";
}

// The keyboard sorts as a click on a header does, and the export follows the order shown: by
// another column in the table's order, by time in the log's.
TEST_F(ProgrammingLogDialogTest, TheKeyboardSortsAndTheExportKeepsTheOrderShown) {
  const auto dialog = open();
  auto* sortColumn = dialog->findChild<QComboBox*>("sortColumn");
  auto* descending = dialog->findChild<QCheckBox*>("descending");
  EXPECT_EQ(sortColumn->currentIndex(), LogRecordModel::kUtcTime);
  EXPECT_TRUE(descending->isChecked());
  const struct {
    LogRecordModel::Column column;
    bool descending;
    std::vector<LogRecord> order;
  } cases[] = {
      {LogRecordModel::kAddresses, false, {kSecond, kFourth, kThird, kFirst}},
      {LogRecordModel::kLocalTime, false, {kFirst, kSecond, kThird, kFourth}},
      {LogRecordModel::kOutcome, true, {kFirst, kSecond, kFourth, kThird}},
  };
  // The cases run on one dialog, each from the order the last one left. Addresses and outcome are
  // sorted over the table's rows; local time runs in the log's own order, oldest first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    sortColumn->setFocus();
    // The list's rows follow the column numbers, so the comparison tells which arrow to press. The
    // bound of one key per column ends the loop if the list does not move, and the assertion after
    // it then reports that.
    for (int keys = 0; keys < LogRecordModel::kColumnCount && sortColumn->currentIndex() != c.column; ++keys)
      QTest::keyClick(sortColumn, sortColumn->currentIndex() < c.column ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(sortColumn->currentIndex(), c.column);
    // Space toggles the box, so it is pressed only when the state differs: the first case clears
    // it, the second leaves it clear, the third ticks it again.
    if (descending->isChecked() != c.descending) QTest::keyClick(descending, Qt::Key_Space);
    EXPECT_EQ(table(*dialog)->horizontalHeader()->sortIndicatorSection(), c.column);
    EXPECT_EQ(exported(*dialog, QStringLiteral("sorted-%1").arg(c.column)),
              QByteArray::fromStdString(logCsv(c.order)));
  }
  // A click on a header is shown in the keyboard's controls.
  table(*dialog)->sortByColumn(LogRecordModel::kPort, Qt::AscendingOrder);
  EXPECT_EQ(sortColumn->currentIndex(), LogRecordModel::kPort);
  EXPECT_FALSE(descending->isChecked());
}

// The records and the reservations are each one stop of Tab, not a trap: the arrows move within
// them.
TEST_F(ProgrammingLogDialogTest, TabLeavesTheTables) {
  // The box of reservations is visible only while one is open, and a hidden list cannot take the
  // focus, so one is made before the dialog opens.
  ASSERT_EQ(SqliteLog(database())
                .reserve({{1234570, "0000000104"}, "bench-3 1-2", {}, std::nullopt, false})
                .outcome,
            Reservation::Outcome::reserved);
  const auto dialog = open();
  QApplication::setActiveWindow(dialog.get());
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(table(*dialog)),
        static_cast<QAbstractItemView*>(dialog->findChild<QTableWidget*>("reservationList"))}) {
    SCOPED_TRACE(view->objectName().toStdString());
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_FALSE(view->hasFocus());
    // Tab has to hand the focus to another widget, not just drop it.
    EXPECT_NE(QApplication::focusWidget(), nullptr);
  }
}

TEST_F(ProgrammingLogDialogTest, AnExportThatCannotBeWrittenIsSaid) {
  // A plain file stands where the chosen path needs a folder, so the write fails whatever the
  // user's permissions are. The temporary stream is closed at the end of the statement, before the
  // dialog opens.
  std::ofstream(path("blocker").toStdString()) << "not a folder";
  const auto dialog = open(true);
  FileDialogAnswer answer = choosing(path("blocker/log.csv"));
  ModalWatcher watcher(answerFileDialog(answer));
  exportButton(*dialog)->click();
  // The file dialog comes first and the error box second, hence index 1 below.
  ASSERT_EQ(watcher.count(), 2U);
  EXPECT_EQ(watcher.seen()[1].icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.seen()[1].text, "无法写入文件“" + path("blocker/log.csv") + "”：路径中有一部分不是目录");
  EXPECT_EQ(watcher.seen()[1].buttons, QStringList{"确定"});
}

TEST_F(ProgrammingLogDialogTest, ALogThatCannotBeReadIsSaidInTheDialog) {
  // Overwrites the fixture's database with bytes that do not start with SQLite's file header, so
  // it is no longer a database. No watcher is installed, as the problem is told in the status line
  // and not in a message box.
  std::ofstream(database(), std::ios::trunc) << std::string(4096, 'x');
  const auto dialog = open();
  EXPECT_TRUE(status(*dialog).startsWith("The programming log cannot be read: " + path("log.sqlite3") + ": "))
      << status(*dialog).toStdString();
  EXPECT_EQ(table(*dialog)->model()->rowCount(), 0);
  EXPECT_FALSE(exportButton(*dialog)->isEnabled());
}

TEST_F(ProgrammingLogDialogTest, SpeaksTheWindowsChinese) {
  const auto dialog = open(true);
  EXPECT_EQ(dialog->windowTitle(), "编程记录");
  EXPECT_EQ(exportButton(*dialog)->text(), "导出为CSV…");
  EXPECT_EQ(table(*dialog)->model()->headerData(LogRecordModel::kLocalTime, Qt::Horizontal).toString(),
            "本地时间");
  EXPECT_EQ(table(*dialog)->model()->headerData(LogRecordModel::kUtcTime, Qt::Horizontal).toString(),
            "时间（UTC）");
  EXPECT_EQ(dialog->findChild<QPushButton*>("close")->text(), "关闭(&C)");
  const auto* kind = dialog->findChild<QComboBox*>("kind");
  EXPECT_EQ(QStringList({kind->itemText(0), kind->itemText(1), kind->itemText(2)}),
            QStringList({"全部", "读码", "写码"}));
  EXPECT_EQ(column(*dialog, LogRecordModel::kKind), QStringList({"写码", "读码", "写码", "写码"}))
      << "in the words of the window's buttons";
  const auto* outcome = dialog->findChild<QComboBox*>("outcome");
  EXPECT_EQ(QStringList({outcome->itemText(0), outcome->itemText(1), outcome->itemText(2)}),
            QStringList({"全部", "成功", "失败"}));
  EXPECT_EQ(status(*dialog), "共4条记录");
}

// A station killed during a WRITE leaves its identity reserved; the technician checks the pager and
// says whether it was written. Cancel, the default, ends nothing.
TEST_F(ProgrammingLogDialogTest, AReservationLeftOpenIsShownAndReleasedAsAnswered) {
  const Identity identity{1234570, "0000000104"};
  struct Case {
    QMessageBox::StandardButton answer;
    bool released;
    bool stillHeld;  // by the pager written
  };
  // The order matters, because all three cases reserve the same identity in one log: each has to
  // leave it free for the next, which the end of the loop sees to.
  for (const Case& c : {Case{QMessageBox::Cancel, false, true}, Case{QMessageBox::Yes, true, true},
                        Case{QMessageBox::No, true, false}}) {
    SCOPED_TRACE(c.answer);
    const Reservation made =
        SqliteLog(database()).reserve({identity, "bench-3 1-2", {}, std::nullopt, false});
    ASSERT_EQ(made.outcome, Reservation::Outcome::reserved) << made.message;
    const auto dialog = open();
    OpenReservationsBox& box = dialog->reservations();
    ASSERT_TRUE(box.isVisible());
    ASSERT_EQ(box.reservations().size(), 1U);
    EXPECT_EQ(box.reservations()[0].identity, identity);
    EXPECT_EQ(box.reservations()[0].station, "bench-3 1-2");
    // Installed before "release" is clicked, because the question is modal and that click returns
    // only after it has been answered.
    ModalWatcher watcher([&c](QWidget* modal) {
      auto* question = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(question, nullptr);
      EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::Cancel));
      question->button(c.answer)->click();
    });
    dialog->findChild<QPushButton*>("release")->click();
    ASSERT_EQ(watcher.count(), 1U);
    EXPECT_TRUE(watcher.seen()[0].text.startsWith(
        "Address 1 1234570 and serial number 0000000104 were reserved by bench-3 1-2 at "))
        << watcher.seen()[0].text.toStdString();
    EXPECT_EQ(watcher.seen()[0].buttons.size(), 3);
    for (const char* button : {"&Yes", "&No", "Cancel"})
      EXPECT_TRUE(watcher.seen()[0].buttons.contains(button));
    EXPECT_EQ(box.reservations().empty(), c.released);
    EXPECT_EQ(box.isVisible(), !c.released);
    // Reads the log through a connection of its own, so the answer is checked in the file and not
    // in what the dialog remembers.
    SqliteLog reread(database());
    const HolderList holders = holdersOf(reread, identity);
    ASSERT_TRUE(holders.ok) << holders.message;
    EXPECT_EQ(!holders.holders.empty(), c.stillHeld);
    // What is left for the next case: nothing reserved, and the identity free.
    if (!c.released) {
      // After Cancel the reservation is still open; releasing it as not written frees the
      // identity.
      ASSERT_TRUE(SqliteLog(database()).release(made.id, false, stampedRecord()).ok);
    } else if (c.stillHeld) {
      // After Yes the identity belongs to a written pager for good, so the whole log is replaced
      // by an empty one. The fixture's records go with it, which the last case does not need.
      std::filesystem::remove(database());
      // The braces matter: with parentheses this statement would declare a function named
      // `database` and create no log.
      SqliteLog{database()};
    }
  }
}

// Nothing in the dialogs writes the log: a log on a read-only file system is read as any other.
TEST_F(ProgrammingLogDialogTest, AReadOnlyLogIsRead) {
  testing::ScratchMount disk(4 * 1024 * 1024);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  const std::string location = (disk.folder() / "log.sqlite3").string();
  {
    // The block closes the log before the disk is made read-only, since a file still open for
    // writing would hold up that change.
    SqliteLog log(location);
    ASSERT_EQ(log.record(kFirst), "");
    // The pool runs from 5000 to 5009 in steps of 1, so it holds ten identities, and "Free: 10"
    // below shows that none is taken.
    ASSERT_TRUE(log.createPool({"order-9", 5000, 5009, 1, "0000005000", "0000005009"}).ok);
  }
  ASSERT_TRUE(disk.makeReadOnly());
  ProgrammingLogDialog log(location, folderPath().toStdString(), false);
  EXPECT_EQ(status(log), "1 record");
  EXPECT_EQ(log.records().size(), 1U);
  IdentityPoolDialog pools(location, "", false);
  EXPECT_EQ(pools.findChild<QListWidget*>("pools")->count(), 1);
  EXPECT_TRUE(pools.findChild<QLabel*>("state")->text().contains("Free: 10"))
      << pools.findChild<QLabel*>("state")->text().toStdString();
}

// The window's menu opens the log its transfers go to.
TEST_F(MainWindowTest, ProgrammingLogInTheWindowMenuShowsTheWindowsRecords) {
  start();
  const QList<QAction*> menu = window_->actions();
  // Looks an item up by object name. Both iterators subtracted below come from the one local list;
  // calling actions() each time would give iterators of different copies.
  const auto at = [&menu](const char* name) {
    return std::find_if(menu.begin(), menu.end(),
                        [name](QAction* item) { return item->objectName() == name; });
  };
  ASSERT_NE(at("programmingLog"), menu.end());
  EXPECT_EQ(at("programmingLog") - at("backupBeforeWrite"), 1) << "beside the backup";
  QAction* item = *at("programmingLog");
  EXPECT_EQ(item->text(), "编程记录(&P)…");

  std::size_t shown = 0;
  // Runs for each modal window: the message that ends the write leaves `shown` alone, and the log
  // dialog sets it. The records are counted here because the dialog is gone once trigger()
  // returns.
  ModalWatcher watcher([&shown](QWidget* modal) {
    if (auto* dialog = dynamic_cast<ProgrammingLogDialog*>(modal)) shown = dialog->records().size();
    testing::closeModal(modal);
  });
  button(kWriteButton)->click();
  // The write must have ended before the log is opened, as its record is the one counted at the
  // end.
  ASSERT_TRUE(testing::transferEnded(*window_, watcher, 1));
  item->trigger();
  ASSERT_EQ(watcher.count(), 2U);
  EXPECT_EQ(watcher.seen()[1].title, "编程记录");
  EXPECT_EQ(watcher.seen()[1].owner, window_.get());
  EXPECT_EQ(shown, 1U);
}

// Every item of the window's menu has a letter of its own, in either language: Alt and the letter,
// or the letter once the menu is open, chooses it.
TEST_F(MainWindowTest, EachItemOfTheWindowMenuHasALetterOfItsOwn) {
  for (const std::uint8_t language : {std::uint8_t{0}, std::uint8_t{2}}) {
    SCOPED_TRACE(language);
    // The window takes its language from the default image when it starts, so the image is written
    // first. Language 0 gives Chinese captions and 2 gives English ones.
    writeDefaultImage(language);
    start();
    EXPECT_EQ(window_->chineseCaptions(), language == 0);
    QStringList letters;
    for (const QAction* item : window_->actions()) {
      if (item->isSeparator()) continue;
      // Gives Alt and the letter after the "&" of the text, or an empty sequence if there is none.
      const QKeySequence mnemonic = QKeySequence::mnemonic(item->text());
      EXPECT_FALSE(mnemonic.isEmpty()) << item->text().toStdString();
      letters << mnemonic.toString();
    }
    // Keeps the check from passing on an empty menu; adding or removing an item means changing
    // this number.
    EXPECT_EQ(letters.size(), 12);
    EXPECT_EQ(letters.removeDuplicates(), 0) << letters.join(' ').toStdString();
    // Destroys the window so that the next round starts a new one from the newly written image.
    window_.reset();
  }
}

}  // namespace
}  // namespace pager
