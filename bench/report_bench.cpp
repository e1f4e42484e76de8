// An order's report of 10,000 and of 100,000 WRITEs, a long day of a large line, drawn into a PDF from a shop
// log: the time it takes, and the peak memory it keeps (reported by the benchmark as maxrss), which
// must not grow with the records, as each is drawn onto its page and let go.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "bench/BenchFolder.h"
#include "bench/ShopLog.h"
#include "labels/GuiSession.h"
#include "labels/OrderReport.h"
#include "log/ProgrammingLog.h"

namespace pager::bench {
namespace {

void orderReport(benchmark::State& state) {
  const BenchFolder folder;
  const std::string shop = (folder.path() / "shop.sqlite3").string();
  if (const std::string why = placeShopLog(shop, static_cast<std::uint64_t>(state.range(0))); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const labels::GuiSession session;
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(shop, LogAccess::readOnly);
  const std::filesystem::path pdf = folder.path() / "report.pdf";
  for (auto _ : state) {
    const std::string problem = labels::writeOrderReport(*log, {}, {"", log->name(), "now", "", {}},
                                                         {labels::OutputTarget::Kind::pdf, pdf.string()});
    if (!problem.empty()) state.SkipWithError(problem.c_str());
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.counters["pdf_MiB"] = static_cast<double>(std::filesystem::file_size(pdf)) / (1024 * 1024);
}
// 10,000 first: the process's peak after it, and after 100,000, shows whether memory grows with the records.
BENCHMARK(orderReport)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace pager::bench

BENCHMARK_MAIN();
