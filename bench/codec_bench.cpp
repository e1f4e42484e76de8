// Encoding and decoding a fully populated image: what SAVE, WRITE, LOAD and READ pay.

#include <benchmark/benchmark.h>

#include <string>

#include "image/ImageCodec.h"

namespace pager {
namespace {

const FixedLocalTime kStillTime({2026, 3, 7, 14, 5});

HeadText headText(const std::string& text) {
  HeadText entry{};
  text.copy(reinterpret_cast<char*>(entry.data()), entry.size());
  return entry;
}

// Every field used, Chinese language so that all 32 heads go through the packer, every
// key-set row with an ID and a name long enough to need the name area.
PagerSettings realisticSettings() {
  PagerSettings s;
  s.function.language = 0;
  s.function.frequency = "152.8250";
  s.function.logoText = "\xD6\xD0\xCE\xC4\xBA\xF4\xBB\xFA TL5530";
  s.function.serialNumber = "0000012345";
  s.function.otaPassword = "OTA12345";
  s.function.lcdContrast = 40;
  s.function.autoDeleteMessageSet = 20;
  for (int n = 0; n < kAddressCount; ++n) {
    s.address.address[n] = 1234567 + static_cast<std::uint32_t>(n) * 8;
    s.address.status[n] = 1;
    s.address.toneType[n] = {0, 1, 2, 3};
  }
  for (int k = 0; k < kHeadCount; ++k) {
    s.messageHeads.enable[k] = 1;
    s.messageHeads.music[k] = static_cast<std::uint8_t>(k % 13);
    s.messageHeads.headText[k] =
        headText("\xD6\xD0\xCE\xC4 Head " + std::to_string(k) + " \xB2\xE2\xCA\xD4\xCF\xFB\xCF\xA2");
  }
  for (int t = 0; t < kKeySetCount; ++t) {
    for (int r = 0; r < kKeySetRows; ++r) {
      KeySetRow& row = s.keySets.tables[t].rows[r];
      row.id = std::to_string(1000 + t * kKeySetRows + r);
      row.tableName = "\xB1\xED Table " + std::to_string(t) + "-" + std::to_string(r) + " with a longer name";
      row.keyEnable = {1, 0, 1, 1};
    }
  }
  return s;
}

void BM_encodeImage(benchmark::State& state) {
  PagerSettings settings = realisticSettings();
  ConfigImage image;
  for (auto _ : state) {
    encodeImage(settings, image, kStillTime);
    benchmark::DoNotOptimize(image.bytes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_encodeImage);

void BM_decodeSettingsAndKeySets(benchmark::State& state) {
  PagerSettings source = realisticSettings();
  ConfigImage image;
  encodeImage(source, image, kStillTime);
  PagerSettings settings;
  for (auto _ : state) {
    decodeSettings(image, settings);
    decodeKeySets(image, settings.keySets);
    benchmark::DoNotOptimize(&settings);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_decodeSettingsAndKeySets);

}  // namespace
}  // namespace pager
