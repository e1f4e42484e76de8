// The window's pages with every control made: building all fourteen (the ten key-set pages make
// theirs when first shown) and a LOAD, that is decoding an image file and refreshing every page;
// and the programming log dialog opened on a log of a million records, and scrolled a page on.
// Goals: the LOAD under 100 ms, the dialog open under a second. And a round of WRITEs on four
// simulated programmers, with the pauses a real pager needs, against one WRITE on one: the round
// at most 1.10 times as long, and the window's event loop answering a 10 ms timer within 50 ms
// all the while.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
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

// A window on `programmers` simulated programmers whose transfers keep the real pauses. Nothing
// is recorded, so that every WRITE of the same identity goes ahead without a question.
struct Window {
  explicit Window(std::size_t programmers = 1) : library(SimulatedLibrary::programmers(programmers)) {}

  QTemporaryDir folder;
  SimulatedLibrary library;
  SystemLocalTime localTime;
  SleepingPauses pauses;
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

// The longest the window's event loop kept a 10 ms timer waiting past its time while it ran.
class TimerDelay {
 public:
  TimerDelay() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kPeriodMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      worstMs_ = std::max(worstMs_, since_.elapsed() - kPeriodMs);
      since_.restart();
    });
    since_.start();
    timer_.start();
  }
  qint64 worstMs() const { return worstMs_; }

 private:
  static constexpr int kPeriodMs = 10;
  QTimer timer_;
  QElapsedTimer since_;
  qint64 worstMs_ = 0;
};

// WRITE pressed, each box it ends with confirmed as soon as it opens, until the window has its
// controls back: how long it took, in ms.
double writeFromTheWindow(MainWindow& window) {
  int confirmed = 0;
  QTimer confirmer;
  confirmer.setInterval(1);
  QObject::connect(&confirmer, &QTimer::timeout, [&confirmed] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      box->accept();
      ++confirmed;
    }
  });
  confirmer.start();
  QElapsedTimer took;
  took.start();
  mainButton(window, kWriteButton)->click();
  while (window.transferBusy() || confirmed == 0) QApplication::processEvents(QEventLoop::AllEvents, 1);
  return static_cast<double>(took.nsecsElapsed()) / 1e6;
}

void BM_RoundOfFourAgainstOneWrite(benchmark::State& state) {
  Window one(1);
  Window four(4);
  one.dialog.show();
  four.dialog.show();
  double oneMs = 0;
  double roundMs = 0;
  qint64 worstDelayMs = 0;
  for (auto _ : state) {
    oneMs += writeFromTheWindow(one.dialog);
    const TimerDelay delay;
    const double round = writeFromTheWindow(four.dialog);
    roundMs += round;
    worstDelayMs = std::max(worstDelayMs, delay.worstMs());
    state.SetIterationTime(round / 1000);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["oneWriteMs"] = oneMs / iterations;
  state.counters["roundOfFourMs"] = roundMs / iterations;
  state.counters["ratio"] = roundMs / oneMs;
  state.counters["worstTimerDelayMs"] = static_cast<double>(worstDelayMs);
}
BENCHMARK(BM_RoundOfFourAgainstOneWrite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
