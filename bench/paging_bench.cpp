// A test page from a pager's settings to its audio: what pagerctl write --test-page adds to each
// pager after its WRITE, whose pauses alone take 1,518 ms. BM_TestPage pages all eight addresses
// on all four tones (32 pages, the most an image asks for) at each bit rate, to 48 kHz audio;
// BM_LongestPage one page of the longest text at 512 bit/s to 192 kHz audio, the longest audio
// there is. Counters: ms, the time of one page; of_write, that time over the WRITE's 1,518 ms
// (goal: far below 0.01); audio_s, the seconds of audio it makes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "paging/PageAudio.h"
#include "paging/PocsagTransmission.h"
#include "paging/TestPages.h"

namespace pager {
namespace {

constexpr double kWritePausesMs = 1518;
const LocalTime kTime{2027, 1, 4, 14, 5};

PagerSettings everyAddressOnEveryTone(std::uint8_t baudRate) {
  PagerSettings settings;
  settings.function.baudRate = baudRate;
  settings.function.serialNumber = "0000012345";
  for (int n = 0; n < kAddressCount; ++n) {
    settings.address.address[n] = 1234567 + static_cast<std::uint32_t>(n) * 3;
    settings.address.status[n] = 1;
    settings.address.toneType[n] = {0, 1, 0, 2};
  }
  return settings;
}

// The audio of `pages`; its size, so that nothing is optimised away.
std::size_t audioOf(const std::vector<PocsagPage>& pages, const AudioFormat& format) {
  const TransmissionResult sent = encodeTransmission(pages);
  return pageAudio(sent.transmission.bits(), format).size();
}

// The counters of a run that took `seconds` in all and made `samples` at `sampleRate` each time.
void report(benchmark::State& state, double seconds, std::size_t samples, int sampleRate) {
  const double ms = 1000 * seconds / static_cast<double>(state.iterations());
  state.counters["ms"] = ms;
  state.counters["of_write"] = ms / kWritePausesMs;
  state.counters["audio_s"] = static_cast<double>(samples) / sampleRate;
}

void BM_TestPage(benchmark::State& state) {
  const auto baudRate = static_cast<std::uint8_t>(state.range(0));
  const PagerSettings settings = everyAddressOnEveryTone(baudRate);
  std::size_t samples = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const TestPagesResult pages = testPagesOf(settings, std::nullopt, kTime);
    samples = audioOf(pages.pages, {pages.bitRate, 48000, 0.5, pages.polarity});
    benchmark::DoNotOptimize(samples);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  report(state, seconds, samples, 48000);
}
BENCHMARK(BM_TestPage)->Arg(0)->Arg(1)->Arg(2)->ArgName("baudRate")->Unit(benchmark::kMillisecond);

void BM_LongestPage(benchmark::State& state) {
  const std::vector<PocsagPage> pages{{2097151, 3, PageKind::alphanumeric, std::string(kMaxPageText, 'W')}};
  const AudioFormat format{512, kMaxSampleRate, 1.0, Polarity::normal};
  std::size_t samples = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    samples = audioOf(pages, format);
    benchmark::DoNotOptimize(samples);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  report(state, seconds, samples, kMaxSampleRate);
}
BENCHMARK(BM_LongestPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pager
