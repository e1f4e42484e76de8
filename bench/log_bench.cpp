// The programming log at a shop's scale: against a log of a million records (a few years of a line,
// ShopHistory.h), on SQLite and on PostgreSQL,
//   - the reservation and record of one pager: reserve() of an identity no pager holds, then the
//     record of its WRITE that ends the reservation; median and 99th percentile (goal: at most 5 ms
//     on SQLite);
//   - holdersOfEach() of one pager, half of them of identities the log holds;
//   - a manifest of 100,000 rows read and checked before its first pager, as the line checks a run:
//     every row's identity looked up in the log (goal: at most 10 s); in process, and by the whole
//     `pagerctl write --manifest --dry-run`, which then prints every row;
//   - the peak memory (and wall time) of `pagerctl log` printing the whole log as CSV, JSON and the
//     table, beside the same over the log's first tenth (goal: the same for both: rows streamed, in
//     constant memory).
//
// The SQLite log is a copy of the one cached in the build's bench/shop-logs, made at the first run
// (a minute or so); the PostgreSQL log is filled at each run (five minutes), in a throwaway
// cluster of the machine's server package, or in the database PAGERPROG_BENCH_PG=URI names, filled
// at its first run only. Each figure names its goal where it has one. Measure a build with
// optimisation (the default RelWithDebInfo or Release) on a machine otherwise at rest.
//
// Usage: log_bench [--records N] [--reservations N] [--holders N] [--manifest-rows N]
//   (defaults 1000000, 2000, 2000, 100000; small counts make a quick try of the whole, a count of 0
//   leaves its figure out)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/CountOptions.h"
#include "bench/Percentiles.h"
#include "bench/ServerDatabases.h"
#include "bench/ShopHistory.h"
#include "bench/ShopLog.h"
#include "document/DocumentReader.h"
#include "document/Manifest.h"
#include "line/RunCheck.h"
#include "link/TransferObserver.h"
#include "log/ProgrammingLog.h"

extern char** environ;

namespace pager {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Sizes {
  std::uint64_t records = 0;
  std::uint32_t reservations = 0;
  std::uint32_t holders = 0;
  std::uint32_t manifestRows = 0;
};

// Why a benchmark could not go on; empty when it did.
using Failure = std::string;

void printTimes(const std::string& what, const bench::Percentiles& times, const char* goal) {
  std::printf("  %-40s %6zu x  median %7.3f ms  p99 %7.3f ms%s\n", what.c_str(), times.count, times.median,
              times.p99, goal);
  std::fflush(stdout);
}

// Whether any pager holds `identity`: nothing, with `why`, when the log cannot tell.
std::optional<bool> isHeld(ProgrammingLog& log, const Identity& identity, Failure& why) {
  bool held = false;
  const LogStatus read =
      log.holdersOfEach({&identity, 1}, [&held](std::size_t, std::vector<IdentityHolder>) { held = true; });
  if (!read.ok) {
    why = "holdersOfEach: " + read.message;
    return std::nullopt;
  }
  return held;
}

// The first of `count` free identities (bench::freeIdentity) that no pager holds yet: 0 on a new
// log, further on in a server's database that earlier runs reserved from. Nothing with `why`.
std::optional<std::uint32_t> firstUnheld(ProgrammingLog& log, std::uint32_t count, std::uint32_t last,
                                         Failure& why) {
  for (std::uint32_t first = 0; first + count <= last; first += count) {
    const std::optional<bool> held = isHeld(log, bench::freeIdentity(first), why);
    if (!held) return std::nullopt;
    if (!*held) return first;
  }
  why = "every free identity of the benchmark is held: give it a new database";
  return std::nullopt;
}

LogRecord writeRecord(const Identity& identity, std::int64_t reservation) {
  LogRecord record = stampedRecord();
  record.port = "1-1";
  record.kind = TransferKind::write;
  record.outcome = kWriteOkMessage;
  record.address[0] = identity.address1;
  record.serialNumber = identity.serialNumber;
  record.imageSha256 = std::string(64, 'a');
  record.source = "log-bench";
  record.backup = kBlankPagerBackup;
  record.reservation = reservation;
  return record;
}

Failure reserveAndRecord(ProgrammingLog& log, std::uint32_t count, std::uint32_t first) {
  const std::string station = stampedRecord().host + " 1-1";
  std::vector<double> reserves;
  std::vector<double> wholes;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Identity identity = bench::freeIdentity(first + i);
    const auto start = Clock::now();
    const Reservation reservation = log.reserve({identity, station, {}, std::nullopt, false});
    reserves.push_back(millisecondsSince(start));
    if (reservation.outcome != Reservation::Outcome::reserved)
      return "reserve " + identity.serialNumber + ": " +
             (reservation.outcome == Reservation::Outcome::held ? "held by another pager"
                                                                : reservation.message);
    if (const std::string warning = log.record(writeRecord(identity, reservation.id)); !warning.empty())
      return "record: " + warning;
    wholes.push_back(millisecondsSince(start));
  }
  printTimes("reserve", bench::percentiles(reserves), "");
  printTimes("reserve + record, one pager", bench::percentiles(wholes), "  (goal: <= 5 ms on SQLite)");
  return {};
}

Failure holdersPerPager(ProgrammingLog& log, std::uint32_t count, std::uint64_t records) {
  std::vector<double> times;
  std::uint32_t held = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Every other one is the identity of a pager of the shop, spread over its years: held, unless
    // that pager was spoiled before the log kept reservations.
    const bool free = i % 2 == 0;
    const Identity identity = free ? bench::freeIdentity(bench::kFreeIdentities - 1 - i)
                                   : bench::shopIdentity((records / 2) * i / count);
    Failure why;
    const auto start = Clock::now();
    const std::optional<bool> found = isHeld(log, identity, why);
    times.push_back(millisecondsSince(start));
    if (!found) return why;
    if (free && *found)
      return "holdersOfEach " + identity.serialNumber + ": held, although no pager of the shop had it";
    held += *found ? 1 : 0;
  }
  printTimes("holdersOfEach, one pager (" + std::to_string(held) + " held)", bench::percentiles(times), "");
  return {};
}

// The settings of the image a manifest is applied to: the English example's.
std::optional<PagerSettings> exampleImage(Failure& why) {
  std::ifstream in(PAGERPROG_SOURCE_DIR "/examples/english-pager.json", std::ios::binary);
  const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  PagerSettings settings;
  std::optional<EncodeStamp> stamp;
  if (const DocumentResult read = readSettingsDocument(json, CodePage(), settings, stamp); !read.ok) {
    why = "examples/english-pager.json: " + read.message;
    return std::nullopt;
  }
  return settings;
}

// An order of `rows` pagers, each with its identity (free ones, from the end of their range) and
// the text of its ward.
std::string bigManifest(std::uint32_t rows) {
  std::string csv = "address1,serialNumber,logoText\n";
  for (std::uint32_t row = 0; row < rows; ++row) {
    const Identity identity = bench::freeIdentity(bench::kFreeIdentities - rows + row);
    csv += std::to_string(identity.address1) + "," + identity.serialNumber + ",WARD " +
           std::to_string(row % 97) + "\n";
  }
  return csv;
}

// A manifest of `rows` rows read and checked whole before its first pager, as the line does for a
// run on one programmer.
Failure manifestCheck(ProgrammingLog& log, std::uint32_t rows) {
  Failure why;
  const std::optional<PagerSettings> image = exampleImage(why);
  if (!image) return why;
  const std::string csv = bigManifest(rows);
  const auto start = Clock::now();
  ManifestResult manifest = readManifest(csv, CodePage(), *image);
  if (!manifest.ok) return "the manifest: " + manifest.message;
  const double read = millisecondsSince(start) / 1000;
  const PagerSource source = PagerSource::manifest(*image, std::move(manifest.rows), 0, "big.csv");
  const RunCheck check = checkRun(&log, source, rows, 1, false);
  const double whole = millisecondsSince(start) / 1000;
  if (!check.ok) return "the run's check: " + check.logProblem;
  if (!check.problems.empty() || check.pagers != rows)
    return "the run's check: " + std::to_string(check.problems.size()) + " problems, " +
           std::to_string(check.pagers) + " pagers checked";
  std::printf("  %-40s %9.2f s  (read %.2f s; goal: <= 10 s)\n",
              ("a " + std::to_string(rows) + "-row manifest checked").c_str(), whole, read);
  std::fflush(stdout);
  return {};
}

struct ChildRun {
  bool ok = false;
  long peakKilobytes = 0;
  double seconds = 0;
};

// Runs `arguments` with its output thrown away, through peak_memory (its header says why): its peak
// resident memory and its wall time. `folder` takes peak_memory's answer.
ChildRun runChild(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
  const std::string peak = (folder / "peak-memory").string();
  std::vector<std::string> command{PAGERPROG_PEAK_MEMORY, peak};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return {};
  const double seconds = millisecondsSince(start) / 1000;
  long kilobytes = 0;
  std::ifstream in(peak);
  if (!(in >> kilobytes)) return {};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, kilobytes, seconds};
}

// The time of the last of the shop's first `records` records, for `pagerctl log --until`.
std::string timeOfRecord(std::uint64_t records) {
  bench::ShopHistory history;
  std::string time;
  for (std::uint64_t i = 0; i < records; ++i) time = history.next().time;
  return time.substr(0, 19);
}

Failure logMemory(const std::string& location, std::uint64_t records, const std::filesystem::path& folder) {
  const std::uint64_t tenth = records / 10;
  const std::string until = timeOfRecord(tenth);
  for (const char* format : {"csv", "json", "table"}) {
    ChildRun runs[2];
    for (const bool whole : {false, true}) {
      std::vector<std::string> command{PAGERPROG_PAGERCTL, "--log-db", location, "log", "--format", format};
      if (!whole) command.insert(command.end(), {"--until", until});
      runs[whole] = runChild(folder, command);
      if (!runs[whole].ok) return std::string("pagerctl log --format ") + format + " failed";
    }
    std::printf("  pagerctl log --format %-5s %8.1f MB over %7llu, %8.1f MB over %7llu records (%.1f s)\n",
                format, static_cast<double>(runs[0].peakKilobytes) / 1024,
                static_cast<unsigned long long>(tenth), static_cast<double>(runs[1].peakKilobytes) / 1024,
                static_cast<unsigned long long>(records), runs[1].seconds);
    std::fflush(stdout);
  }
  std::printf("  (goal: as much memory over all the records as over a tenth)\n");
  return {};
}

// Every figure against the shop log at `location`.
// The same manifest checked by the whole `pagerctl write --manifest big.csv --dry-run`, which then
// prints every row as its pager would get it.
Failure manifestDryRun(const std::string& location, std::uint32_t rows, const std::filesystem::path& folder) {
  const std::string csv = (folder / "big.csv").string();
  const std::string image = (folder / "image.sav").string();
  {
    std::ofstream out(csv, std::ios::binary);
    out << bigManifest(rows);
    if (!out) return csv + ": cannot be written";
  }
  const std::vector<std::string> build{PAGERPROG_PAGERCTL, "build",
                                       PAGERPROG_SOURCE_DIR "/examples/english-pager.json", "-o", image};
  if (!runChild(folder, build).ok) return "pagerctl build failed";
  const ChildRun run = runChild(
      folder, {PAGERPROG_PAGERCTL, "--log-db", location, "write", image, "--manifest", csv, "--dry-run"});
  if (!run.ok) return "pagerctl write --manifest --dry-run failed";
  std::printf("  %-40s %9.2f s  (%.1f MB; goal: <= 10 s)\n", "pagerctl write --manifest --dry-run",
              run.seconds, static_cast<double>(run.peakKilobytes) / 1024);
  std::fflush(stdout);
  return {};
}

// A count of 0 leaves its figure out.
Failure measure(const std::string& location, const Sizes& sizes, const std::filesystem::path& folder) {
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(location);
  if (!log->openProblem().empty()) return log->openProblem();
  if (sizes.reservations > 0) {
    Failure why;
    const std::optional<std::uint32_t> first = firstUnheld(
        *log, sizes.reservations, bench::kFreeIdentities - sizes.manifestRows - sizes.holders, why);
    if (!first) return why;
    if (Failure failure = reserveAndRecord(*log, sizes.reservations, *first); !failure.empty())
      return failure;
  }
  if (sizes.holders > 0) {
    if (Failure failure = holdersPerPager(*log, sizes.holders, sizes.records); !failure.empty())
      return failure;
  }
  if (sizes.manifestRows > 0) {
    if (Failure failure = manifestCheck(*log, sizes.manifestRows); !failure.empty()) return failure;
    if (Failure failure = manifestDryRun(location, sizes.manifestRows, folder); !failure.empty())
      return failure;
  }
  return logMemory(location, sizes.records, folder);
}

Failure onBackend(const std::string& label, const std::string& location, const Sizes& sizes,
                  const std::filesystem::path& folder) {
  std::printf("%s, %llu records:\n", label.c_str(), static_cast<unsigned long long>(sizes.records));
  std::fflush(stdout);
  const auto start = Clock::now();
  if (Failure failure = bench::placeShopLog(location, sizes.records); !failure.empty()) return failure;
  std::printf("  %-40s %9.1f s\n", "the shop log ready", millisecondsSince(start) / 1000);
  return measure(location, sizes, folder);
}

int fail(const std::string& why) {
  std::cerr << "log_bench: " << why << "\n";
  return 1;
}

int runBenchmarks(const Sizes& sizes) {
  if (sizes.reservations + sizes.holders + sizes.manifestRows > bench::kFreeIdentities)
    return fail("more identities asked for than the " + std::to_string(bench::kFreeIdentities) +
                " free ones");
  if (sizes.records > bench::kShopRecords)
    return fail("a shop log holds at most " + std::to_string(bench::kShopRecords) + " records");
  const bench::BenchFolder folder;
  if (folder.path().empty()) return fail("no temporary folder");
  bench::ServerDatabases server;
  std::cout << server.description() << "\n";
  if (Failure failure = onBackend("SQLite", (folder.path() / "log.sqlite3").string(), sizes, folder.path());
      !failure.empty())
    return fail("SQLite: " + failure);
  std::string why;
  const std::string uri = server.next(why);
  if (uri.empty()) return fail(why);
  if (Failure failure = onBackend("PostgreSQL", uri, sizes, folder.path()); !failure.empty())
    return fail("PostgreSQL: " + failure);
  return 0;
}

}  // namespace
}  // namespace pager

int main(int argc, char** argv) {
  pager::bench::CountOptions options{
      {"records", 1000000}, {"reservations", 2000}, {"holders", 2000}, {"manifest-rows", 100000}};
  if (!options.parse(argc, argv)) {
    std::cerr << "usage: log_bench " << options.usage() << "\n";
    return 2;
  }
  return pager::runBenchmarks({options["records"], static_cast<std::uint32_t>(options["reservations"]),
                               static_cast<std::uint32_t>(options["holders"]),
                               static_cast<std::uint32_t>(options["manifest-rows"])});
}
