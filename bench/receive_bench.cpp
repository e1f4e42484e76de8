// The receive check decodes a receiver's audio as it comes, at the three bit rates at once: it
// must keep far ahead of the audio. "audio_s_per_s" is how many seconds of audio one second of
// decoding takes in.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "paging/PageAudio.h"
#include "paging/PocsagDecoder.h"
#include "paging/PocsagTransmission.h"

namespace pager {
namespace {

constexpr int kRate = 22050;

// Ten seconds of a receiver's audio: noise, with one page in it.
std::vector<std::int16_t> receiverAudio() {
  const PocsagPage page{1234567, 0, PageKind::alphanumeric, "TEST 1234567 0000012345 14:05"};
  const TransmissionResult sent = encodeTransmission({&page, 1});
  std::vector<std::int16_t> audio = pageAudio(sent.transmission.bits(), {1200, kRate, 0.5, Polarity::normal});
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0, 3000);
  audio.resize(10 * kRate);
  for (std::int16_t& sample : audio) sample = static_cast<std::int16_t>(sample + noise(random));
  return audio;
}

void BM_DecodeTenSecondsOfAudio(benchmark::State& state) {
  const std::vector<std::int16_t> audio = receiverAudio();
  for (auto _ : state) {
    const std::vector<HeardPage> heard = decodePocsag(audio, kRate);
    if (heard.size() != 1) state.SkipWithError("the page was not heard");
    benchmark::DoNotOptimize(heard);
  }
  state.counters["audio_s_per_s"] =
      benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeTenSecondsOfAudio)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pager
