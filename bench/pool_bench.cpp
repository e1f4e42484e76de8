// Several stations drawing from one identity pool. Each station is a process of its own with four
// simulated programmers (threads); each programmer loops taking an identity, writing it into its
// own simulated pager (pauses recorded, not slept) and recording the WRITE with its pool, until the
// pool is used up. Afterwards the pool and the log must show every identity written exactly once:
// the pool with all of them written and none taken or free, the log with one WRITE per identity,
// no address 1 or serial number twice. A check that fails ends the program non-zero with why.
//
// Figures: the time of each takeIdentity that gave an identity, median and 99th percentile, for 8
// stations on PostgreSQL, and for one station on PostgreSQL and on SQLite side by side.
//
// PAGERPROG_BENCH_PG=URI names the PostgreSQL database to use (its pools are named after this
// process, so runs do not meet); without it a throwaway cluster of the machine's server package is
// started, with a database that both PostgreSQL runs share.
//
// Usage: pool_bench [--shop-log N]
//   --shop-log N  each log holds N records of a shop's history before its pool is made (see
//                 ShopHistory.h): 1000000 for the line after a few years. The SQLite log is a copy
//                 of the one cached in the build's bench/shop-logs, made at the first run; the
//                 PostgreSQL database is filled (five minutes), unless it holds that many records
//                 already.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/CountOptions.h"
#include "bench/Percentiles.h"
#include "bench/ServerDatabases.h"
#include "bench/ShopLog.h"
#include "image/LocalTime.h"
#include "link/ProgrammerLink.h"
#include "link/WritePager.h"
#include "link/sim/SimulatedLibrary.h"
#include "log/ProgrammingLog.h"
#include "log/TransferRecord.h"
#include "support/QuietObserver.h"
#include "support/RecordingPauses.h"

namespace pager {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kIdentities = 2000;
constexpr std::size_t kProgrammersPerStation = 4;
// The pools' ranges: clear of a shop log's identities and of those log_bench reserves, one slot of
// kIdentities after the other, as many as fit below address 1 1,000,000. A database named by
// PAGERPROG_BENCH_PG keeps the pools of earlier runs, which a new pool may not overlap: it takes the
// first slot free.
constexpr std::uint32_t kFirstAddress = 600000;
constexpr std::uint64_t kFirstSerial = 4000000000;
constexpr std::uint32_t kSlots = 400000 / kIdentities;

struct Run {
  std::string label;
  std::string location;  // the log: a URI or an SQLite file
  std::string pool;
  int stations = 1;
  PoolRanges ranges;  // the pool's, once made
};

// Why the run failed; empty when every check held.
using Failure = std::string;

PoolRanges benchPool(const std::string& name, std::uint32_t slot) {
  const std::uint32_t address = kFirstAddress + slot * kIdentities;
  const std::uint64_t serial = kFirstSerial + std::uint64_t{slot} * kIdentities;
  return {name,
          address,
          address + kIdentities - 1,
          1,
          std::to_string(serial),
          std::to_string(serial + kIdentities - 1)};
}

// The run's pool, in the first slot that no other pool of the log overlaps: empty, or why not.
Failure createPool(ProgrammingLog& log, Run& run) {
  PoolResult made;
  for (std::uint32_t slot = 0; slot < kSlots && !made.ok; ++slot) {
    run.ranges = benchPool(run.pool, slot);
    made = log.createPool(run.ranges);
  }
  return made.ok ? Failure() : made.message;
}

// One programmer of a station: takes, writes and records until the pool is used up. The time of
// each identity taken goes to `takes`; the first problem to `failure`.
void programmer(ProgrammingLog& log, SimulatedLibrary& library, std::size_t index, const Run& run,
                const std::string& station, std::vector<double>& takes, std::string& failure) {
  test::QuietObserver observer;
  test::RecordingPauses pauses;
  const SystemLocalTime localTime;
  ProgrammerLink link(library, observer);
  const std::string port = simulatedPort(index);
  if (!link.openProgrammer(kProgrammerSerial, port)) {
    failure = "the simulated programmer in " + port + " did not open";
    return;
  }
  ConfigImage image;
  PagerSettings settings;
  TransferJob job{link, image, settings, observer, pauses, localTime, std::nullopt};
  for (;;) {
    const auto start = Clock::now();
    const TakeResult take = log.takeIdentity(run.pool, station + " " + port);
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (take.outcome == TakeResult::Outcome::usedUp) return;
    if (take.outcome != TakeResult::Outcome::taken) {
      failure = "a take failed: " + take.message;
      return;
    }
    takes.push_back(micros);
    settings.address.address[0] = take.identity.address1;
    settings.function.serialNumber = take.identity.serialNumber;
    const TransferResult result = writePager(job);
    if (result != TransferResult::ok) {
      failure = "the WRITE of " + take.identity.serialNumber + " failed";
      return;
    }
    LogRecord record = transferRecord(TransferKind::write, transferOutcome(TransferKind::write, result), port,
                                      settings, image, "pool-bench");
    record.pool = run.pool;
    if (const std::string warning = log.record(record); !warning.empty()) {
      failure = "a record was not kept: " + warning;
      return;
    }
  }
}

// A station's process: its programmers at once. Its takes' times go to `out` as doubles; its exit
// status is 0 when every programmer got to the end of the pool.
[[noreturn]] void station(const Run& run, int number, int out) {
  const std::string name = "station-" + std::to_string(number);
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(run.location);
  if (!log->openProblem().empty()) {
    std::cerr << name << ": " << log->openProblem() << "\n";
    ::_exit(1);
  }
  SimulatedLibrary library(SimulatedLibrary::programmers(kProgrammersPerStation));
  std::vector<std::vector<double>> takes(kProgrammersPerStation);
  std::vector<std::string> failures(kProgrammersPerStation);
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < kProgrammersPerStation; ++i)
      threads.emplace_back([&, i] { programmer(*log, library, i, run, name, takes[i], failures[i]); });
  }
  int status = 0;
  for (std::size_t i = 0; i < kProgrammersPerStation; ++i) {
    if (!failures[i].empty()) {
      std::cerr << name << " " << simulatedPort(i) << ": " << failures[i] << "\n";
      status = 1;
    }
    const auto* bytes = reinterpret_cast<const char*>(takes[i].data());
    std::size_t left = takes[i].size() * sizeof(double);
    while (left > 0) {
      const ssize_t written = ::write(out, bytes, left);
      if (written <= 0) ::_exit(1);
      bytes += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  // No destructors of the parent's objects (the throwaway cluster among them) in a child.
  ::_exit(status);
}

// Starts the stations, gathers their takes' times and waits for them all.
Failure runStations(const Run& run, std::vector<double>& takes) {
  struct Child {
    pid_t pid;
    int in;
  };
  std::vector<Child> children;
  std::cout.flush();
  for (int number = 1; number <= run.stations; ++number) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe for a station";
    const pid_t pid = ::fork();
    if (pid < 0) return "cannot start a station";
    if (pid == 0) {
      ::close(pipe[0]);
      station(run, number, pipe[1]);
    }
    ::close(pipe[1]);
    children.push_back({pid, pipe[0]});
  }
  Failure failure;
  for (const Child& child : children) {
    double value = 0;
    std::size_t have = 0;
    for (;;) {
      const ssize_t got = ::read(child.in, reinterpret_cast<char*>(&value) + have, sizeof value - have);
      if (got <= 0) break;
      have += static_cast<std::size_t>(got);
      if (have == sizeof value) {
        takes.push_back(value);
        have = 0;
      }
    }
    ::close(child.in);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure = "a station failed (see above)";
  }
  return failure;
}

// The pool and the log after the run: every identity written once, in one pager each.
Failure checkOutcome(const Run& run) {
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(run.location);
  const PoolReport report = log->showPool(run.pool);
  if (!report.ok) return "pool show: " + report.message;
  if (report.size != kIdentities || report.written != kIdentities || report.taken != 0 || report.free != 0 ||
      report.spoiled != 0)
    return "pool show: " + std::to_string(report.written) + " written, " + std::to_string(report.taken) +
           " taken, " + std::to_string(report.free) + " free, " + std::to_string(report.spoiled) +
           " spoiled of " + std::to_string(report.size);
  std::size_t writes = 0;
  std::set<std::uint32_t> addresses;
  std::set<std::string> serials;
  Failure failure;
  LogFilter filter;
  filter.pool = run.pool;
  filter.kind = TransferKind::write;
  const LogStatus visited = log->forEachRecord(filter, [&](const LogRecord& record) {
    ++writes;
    const std::optional<std::uint64_t> index = poolIndex(run.ranges, record.address[0]);
    if (!index || poolIdentity(run.ranges, *index).serialNumber != record.serialNumber)
      failure = "the log holds address 1 " + std::to_string(record.address[0]) + " with serial number " +
                record.serialNumber + ", not an identity of the pool";
    else if (!addresses.insert(record.address[0]).second)
      failure = "address 1 " + std::to_string(record.address[0]) + " is in two pagers";
    else if (!serials.insert(record.serialNumber).second)
      failure = "serial number " + record.serialNumber + " is in two pagers";
    return failure.empty();
  });
  if (!visited.ok) return "the log's records: " + visited.message;
  if (!failure.empty()) return failure;
  if (writes != kIdentities)
    return "the log holds " + std::to_string(writes) + " WRITE records, not " + std::to_string(kIdentities);
  return {};
}

// One run: the log seeded with `shopRecords` records of a shop, the pool made, the stations at it,
// the outcome checked. The figures, or why not.
Failure bench(Run run, std::uint64_t shopRecords) {
  {
    if (shopRecords > 0) {
      if (Failure failure = bench::placeShopLog(run.location, shopRecords); !failure.empty()) return failure;
    }
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(run.location);
    if (!log->openProblem().empty()) return log->openProblem();
    if (Failure failure = createPool(*log, run); !failure.empty()) return failure;
  }
  std::vector<double> takes;
  const auto start = Clock::now();
  if (Failure failure = runStations(run, takes); !failure.empty()) return failure;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (Failure failure = checkOutcome(run); !failure.empty()) return failure;
  const bench::Percentiles result = bench::percentiles(std::move(takes));
  std::printf("%-34s %6zu takes  median %8.1f us  p99 %8.1f us  (%.1f s)\n", run.label.c_str(), result.count,
              result.median, result.p99, seconds);
  std::fflush(stdout);
  return {};
}

int fail(const std::string& why) {
  std::cerr << "pool_bench: " << why << "\n";
  return 1;
}

int runBenchmarks(std::uint64_t shopRecords) {
  const bench::BenchFolder folder;
  if (folder.path().empty()) return fail("no temporary folder");
  bench::ServerDatabases server;
  std::cout << server.description() << "\n";
  if (shopRecords > 0)
    std::cout << "each log holds " << shopRecords << " records of a shop's history first\n";
  std::cout << kIdentities << " identities per pool, " << kProgrammersPerStation
            << " simulated programmers per station, time per takeIdentity:\n";
  const std::string prefix = "bench-" + std::to_string(::getpid()) + "-";
  std::string why;

  const std::string database = server.next(why);
  if (database.empty()) return fail(why);
  if (Failure failure = bench({"8 stations, PostgreSQL", database, prefix + "stations", 8, {}}, shopRecords);
      !failure.empty())
    return fail("8 stations on PostgreSQL: " + failure);

  // The same database, whose shop log is in place already: its pool is another, with ranges of its own.
  if (Failure failure = bench({"1 station, PostgreSQL", database, prefix + "postgres", 1, {}}, shopRecords);
      !failure.empty())
    return fail("1 station on PostgreSQL: " + failure);
  const std::string file = (folder.path() / "log.sqlite3").string();
  if (Failure failure = bench({"1 station, SQLite", file, prefix + "sqlite", 1, {}}, shopRecords);
      !failure.empty())
    return fail("1 station on SQLite: " + failure);
  return 0;
}

}  // namespace
}  // namespace pager

int main(int argc, char** argv) {
  pager::bench::CountOptions options{{"shop-log", 0}};
  if (!options.parse(argc, argv)) {
    std::cerr << "usage: pool_bench " << options.usage() << "\n";
    return 2;
  }
  return pager::runBenchmarks(options["shop-log"]);
}
