// The window's pages with every control made: building all fourteen (the ten key-set pages make
// theirs when first shown) and a LOAD, that is decoding an image file and refreshing every page;
// and the programming log dialog opened on a log of a million records, and scrolled a page on.
// Goals: the LOAD under 100 ms, the dialog open under a second.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <filesystem>

#include "app/MainWindow.h"
#include "app/ProgrammingLogDialog.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "image/LocalTime.h"
#include "link/Pauses.h"
#include "link/sim/SimulatedLibrary.h"
#include "log/SqliteLog.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

// An image with a text in every message head and key-set row, so every page has work to do.
std::filesystem::path fullImageFile(const QTemporaryDir& folder) {
  PagerSettings settings;
  for (HeadText& text : settings.messageHeads.headText) std::fill(text.begin(), text.begin() + 100, 'h');
  for (KeySetTable& table : settings.keySets.tables) {
    for (KeySetRow& row : table.rows) {
      row.id = "1A2F";
      row.tableName = std::string(40, 'n');
      row.keyEnable = {1, 0, 1, 0};
    }
  }
  ConfigImage image;
  encodeImage(settings, image, SystemLocalTime());
  const std::filesystem::path path = std::filesystem::path(folder.path().toStdString()) / "full.sav";
  saveImageFile(image, path);
  return path;
}

struct Window {
  QTemporaryDir folder;
  SimulatedLibrary library;
  SystemLocalTime localTime;
  SleepingPauses pauses;
  // The start-up and page timings record nothing.
  MainWindow dialog{library, localTime, pauses, folder.path().toStdString(),
                    LogChoice{folder.path().toStdString() + "/log.sqlite3", false}};

  void buildEveryPage() {
    for (int index = 0; index < kPageCount; ++index) dialog.page(index)->ensureControls();
  }
};

void BM_BuildEveryPage(benchmark::State& state) {
  for (auto _ : state) {
    Window window;
    window.buildEveryPage();
  }
}
BENCHMARK(BM_BuildEveryPage)->Unit(benchmark::kMillisecond);

void BM_LoadIntoEveryPage(benchmark::State& state) {
  Window window;
  window.buildEveryPage();
  const std::filesystem::path file = fullImageFile(window.folder);
  ConfigImage image;
  for (auto _ : state) {
    loadImageFile(file, image, window.dialog.settings());
    window.dialog.refreshAllPages();
  }
}
BENCHMARK(BM_LoadIntoEveryPage)->Unit(benchmark::kMillisecond);

constexpr int kLogRecords = 1 << 20;  // a little over a million

// A log of kLogRecords WRITEs: one recorded as the window records it, then copied over and over
// inside the database, which takes seconds where a million records one by one would take minutes.
class MillionRecordLog {
 public:
  MillionRecordLog() {
    const std::string location = path();
    {
      SqliteLog log(location);
      LogRecord record = stampedRecord();
      record.outcome = "Write OK!!!";
      record.address[0] = 1234567;
      record.serialNumber = "0000000101";
      record.imageSha256 = std::string(64, 'a');
      record.source = "/srv/orders/pager.sav";
      record.port = "1-4.2";
      if (!log.record(record).empty()) return;
    }
    sqlite3* database = nullptr;
    if (sqlite3_open(location.c_str(), &database) == SQLITE_OK) {
      const std::string columns = copiedColumns(database);
      const std::string copy = "INSERT INTO records (" + columns + ") SELECT " + columns + " FROM records";
      for (int records = 1; records < kLogRecords; records *= 2)
        sqlite3_exec(database, copy.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(database);
  }

  std::string path() const { return folder_.filePath(QStringLiteral("log.sqlite3")).toStdString(); }

 private:
  // Every column of the records but the number each gets of its own.
  static std::string copiedColumns(sqlite3* database) {
    std::string columns;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT name FROM pragma_table_info('records') WHERE pk = 0", -1, &statement,
                       nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
      columns += (columns.empty() ? "" : ",") +
                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return columns;
  }

  QTemporaryDir folder_;
};

const MillionRecordLog& millionRecordLog() {
  static const MillionRecordLog log;
  return log;
}

void BM_OpenLogDialogOnAMillionRecords(benchmark::State& state) {
  const std::string location = millionRecordLog().path();
  QString status;
  for (auto _ : state) {
    ProgrammingLogDialog dialog(location, "/tmp", false);
    dialog.show();
    QApplication::processEvents();
    status = dialog.findChild<QLabel*>("status")->text();
  }
  // "1048576 records": the log is as large as it should be.
  state.counters["records"] = status.section(QLatin1Char(' '), 0, 0).toDouble();
}
BENCHMARK(BM_OpenLogDialogOnAMillionRecords)->Unit(benchmark::kMillisecond);

// Scrolled to the bottom of what it holds: the view fetches the next page.
void BM_ScrollLogDialogAPageOn(benchmark::State& state) {
  ProgrammingLogDialog dialog(millionRecordLog().path(), "/tmp", false);
  dialog.show();
  QApplication::processEvents();
  QScrollBar* scrollBar = dialog.findChild<QTableView*>("records")->verticalScrollBar();
  for (auto _ : state) {
    scrollBar->setValue(scrollBar->maximum());
    QApplication::processEvents();
  }
  state.counters["records"] = static_cast<double>(dialog.records().size());
}
BENCHMARK(BM_ScrollLogDialogAPageOn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pager

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
