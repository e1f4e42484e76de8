// A full READ and a full WRITE on the simulated programmer with real pauses. The pauses are
// minimum spacings: 920 ms for a READ, 1,518 ms for a WRITE. Everything above them is the cost
// of the transfer itself and of ending pauses late; what ends them on time is CPU spent spinning.
// Counters: ratio, the wall time over the pauses; cpu_ms, the CPU time of one transfer.
// BM_WriteRound WRITEs on 1 and on 4 simulated programmers at once, each with its own pauses: its
// ratio, over one WRITE's pauses, is the price of several at once (goal: 4 within 1.10 of one);
// cpu_ms there is the CPU time of the whole process per round.
// BM_SleepOvershoot measures how late a plain sleep to a 1 ms deadline wakes on this machine, what
// SleepingPauses::kSpinMargin was chosen from; BM_Pause how late a 1 ms pause ends and its CPU.

#include <benchmark/benchmark.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "image/LocalTime.h"
#include "link/Pauses.h"
#include "link/ProgrammerLink.h"
#include "link/ReadPager.h"
#include "link/WriteAtOnce.h"
#include "link/WritePager.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/QuietObserver.h"

namespace pager {
namespace {

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

constexpr double kReadPausesMs = 920;
constexpr double kWritePausesMs = 1518;
constexpr std::chrono::milliseconds kShortPause{1};  // the most frequent pause of a WRITE
constexpr int kSleepsPerRun = 2000;

std::chrono::nanoseconds cpuTime(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds threadCpuTime() { return cpuTime(CLOCK_THREAD_CPUTIME_ID); }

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
  const auto wallStart = Clock::now();
  const auto cpuStart = threadCpuTime();
  for (auto _ : state) {
    if (transfer(job) != TransferResult::ok) state.SkipWithError("the transfer failed");
  }
  const double transfers = static_cast<double>(state.iterations());
  const double wallMs =
      std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count() / transfers;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = wallMs / floorMs;
  state.counters["cpu_ms"] =
      std::chrono::duration<double, std::milli>(threadCpuTime() - cpuStart).count() / transfers;
  std::filesystem::remove_all(folder);
}

void BM_Read(benchmark::State& state) { runTransfer(state, &readPager, kReadPausesMs); }
void BM_Write(benchmark::State& state) { runTransfer(state, &writePager, kWritePausesMs); }

// One round: a WRITE on each of state.range(0) programmers at once.
void BM_WriteRound(benchmark::State& state) {
  const auto programmers = static_cast<std::size_t>(state.range(0));
  SimulatedLibrary library(SimulatedLibrary::programmers(programmers));
  const SystemLocalTime localTime;
  struct Station {
    test::QuietObserver observer;
    SleepingPauses pauses;
    std::unique_ptr<ProgrammerLink> link;
    ConfigImage image;
    PagerSettings settings;
  };
  std::vector<Station> stations(programmers);
  std::vector<TransferJob> jobs;
  for (std::size_t i = 0; i < programmers; ++i) {
    Station& station = stations[i];
    station.link = std::make_unique<ProgrammerLink>(library, station.observer);
    if (!station.link->openProgrammer(kProgrammerSerial, simulatedPort(i))) {
      state.SkipWithError("a simulated programmer did not open");
      return;
    }
    jobs.push_back({*station.link, station.image, station.settings, station.observer, station.pauses,
                    localTime, std::nullopt});
  }
  std::vector<TransferJob*> running;
  for (TransferJob& job : jobs) running.push_back(&job);
  const auto wallStart = Clock::now();
  const auto cpuStart = cpuTime(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    const std::vector<TransferResult> results = writeAtOnce(running);
    if (std::count(results.begin(), results.end(), TransferResult::ok) != static_cast<long>(programmers))
      state.SkipWithError("a WRITE failed");
  }
  const double rounds = static_cast<double>(state.iterations());
  const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count() / rounds;
  state.counters["floor_ms"] = kWritePausesMs;
  state.counters["ratio"] = wallMs / kWritePausesMs;
  state.counters["cpu_ms"] =
      std::chrono::duration<double, std::milli>(cpuTime(CLOCK_PROCESS_CPUTIME_ID) - cpuStart).count() /
      rounds;
}

// The 50th, 90th and 99th percentile of how late each of kSleepsPerRun waits ended, in microseconds.
void reportLateness(benchmark::State& state, std::vector<double>& lateUs) {
  std::sort(lateUs.begin(), lateUs.end());
  const auto percentile = [&](double p) { return lateUs[static_cast<std::size_t>(p * (lateUs.size() - 1))]; };
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p90_us"] = percentile(0.90);
  state.counters["p99_us"] = percentile(0.99);
}

// Times kSleepsPerRun waits of kShortPause, each by wait(deadline), from where its deadline was.
template <typename Wait>
void measureLateness(benchmark::State& state, Wait wait) {
  std::vector<double> lateUs;
  lateUs.reserve(kSleepsPerRun);
  const auto cpuStart = threadCpuTime();
  for (auto _ : state) {
    for (int n = 0; n < kSleepsPerRun; ++n) {
      const auto until = Clock::now() + kShortPause;
      wait(until);
      lateUs.push_back(Microseconds(Clock::now() - until).count());
    }
  }
  state.counters["cpu_us"] =
      Microseconds(threadCpuTime() - cpuStart).count() / static_cast<double>(lateUs.size());
  reportLateness(state, lateUs);
}

void BM_SleepOvershoot(benchmark::State& state) {
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // as SleepingPauses sets it
  measureLateness(state, [](Clock::time_point until) { std::this_thread::sleep_until(until); });
}

void BM_Pause(benchmark::State& state) {
  SleepingPauses pauses;
  measureLateness(state, [&](Clock::time_point) { pauses.pause(kShortPause); });
}

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_WriteRound)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3);
BENCHMARK(BM_SleepOvershoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Pause)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace pager
