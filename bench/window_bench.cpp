// The window's pages with every control made: building all fourteen (the ten key-set pages make
// theirs when first shown) and a LOAD, that is decoding an image file and refreshing every page.
// Goal for the LOAD: under 100 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>

#include "app/MainWindow.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "image/LocalTime.h"
#include "link/Pauses.h"
#include "link/sim/SimulatedLibrary.h"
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
