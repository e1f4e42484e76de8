// Every conversion opens its own iconv descriptors so that the window and a transfer's worker can
// share one CodePage; these figures show what that costs per text.

#include <benchmark/benchmark.h>

#include <string>

#include "image/CodePage.h"

namespace {

// A full message-head text: 64 double-byte characters, 128 bytes.
std::string headTextUtf8() {
  std::string text;
  for (int i = 0; i < 32; ++i) text += "中文";
  return text;
}

void BM_FromUtf8HeadText(benchmark::State& state) {
  const pager::CodePage codePage;
  const std::string text = headTextUtf8();
  for (auto _ : state) benchmark::DoNotOptimize(codePage.fromUtf8(text, 128));
}
BENCHMARK(BM_FromUtf8HeadText);

void BM_ToUtf8HeadText(benchmark::State& state) {
  const pager::CodePage codePage;
  const std::string bytes = codePage.fromUtf8(headTextUtf8()).text;
  for (auto _ : state) benchmark::DoNotOptimize(codePage.toUtf8(bytes));
}
BENCHMARK(BM_ToUtf8HeadText);

// What an edit field pays per keystroke on a 20-byte logo text.
void BM_FitLogoText(benchmark::State& state) {
  const pager::CodePage codePage;
  const std::string text = "Pager 中文 logo text";
  for (auto _ : state) benchmark::DoNotOptimize(codePage.fitToBytes(text, 20));
}
BENCHMARK(BM_FitLogoText);

}  // namespace
