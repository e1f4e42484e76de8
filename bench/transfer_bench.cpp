// A full READ and a full WRITE on the simulated programmer with real pauses. The pauses are
// minimum spacings: 920 ms for a READ, 1,518 ms for a WRITE. Everything above them is the cost
// of the transfer itself and of sleeping imprecisely.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "image/LocalTime.h"
#include "link/Pauses.h"
#include "link/ProgrammerLink.h"
#include "link/ReadPager.h"
#include "link/WritePager.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/QuietObserver.h"

namespace pager {
namespace {

constexpr double kReadPausesMs = 920;
constexpr double kWritePausesMs = 1518;

void runTransfer(benchmark::State& state, TransferResult (*transfer)(TransferJob&), double floorMs) {
  SimulatedLibrary library;
  test::QuietObserver observer;
  SleepingPauses pauses;
  const SystemLocalTime localTime;
  ProgrammerLink link(library, observer);
  ConfigImage image;
  PagerSettings settings;
  if (!link.openProgrammer(kProgrammerSerial)) {
    state.SkipWithError("the simulated programmer did not open");
    return;
  }
  // A READ that gets to its end leaves ReadData.TXT behind: keep it out of the caller's folder.
  std::string folder = (std::filesystem::temp_directory_path() / "transfer-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder for the dump");
    return;
  }
  TransferJob job{link, image, settings, observer, pauses, localTime, folder};
  // The pager holds a valid image, so every READ runs to its end.
  writePager(job);
  for (auto _ : state) {
    if (transfer(job) != TransferResult::ok) state.SkipWithError("the transfer failed");
  }
  state.counters["floor_ms"] = floorMs;
  std::filesystem::remove_all(folder);
}

void BM_Read(benchmark::State& state) { runTransfer(state, &readPager, kReadPausesMs); }
void BM_Write(benchmark::State& state) { runTransfer(state, &writePager, kWritePausesMs); }

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

}  // namespace
}  // namespace pager
