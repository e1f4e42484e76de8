/*
 * Builds shop logs by way of the pending file: a batch of history is written there, and opening
 * the log takes it in. Each open log is closed before the next batch is written, since a later
 * open does the taking in. One ShopHistory runs through the batches of a fill, so that they
 * continue each other. For SQLite the filled log is cached and copied to where it is wanted; a
 * server's database is filled in place.
 */
#include "bench/ShopLog.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "bench/ShopHistory.h"
#include "log/PendingRecords.h"
#include "log/ProgrammingLog.h"

namespace pager::bench {

namespace {

// Records a batch: its pending file stays far below the size a log reads whole.
constexpr std::uint64_t kBatch = 100000;
// Another history makes another file.
constexpr int kHistoryVersion = 1;

// The pending file the log at `location` empties first when it opens: beside an SQLite file, in
// the user's state folder for a server.
std::filesystem::path pendingFileOf(const ProgrammingLog& log, const std::string& location) {
  return isServerLog(location) ? fallbackPendingLogPath(log.name()) : pendingLogPath(location);
}

std::string writeBatch(ShopHistory& history, std::uint64_t records, const std::filesystem::path& pending) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(pending.c_str(), "w"), std::fclose);
  if (!file) return pending.string() + ": cannot be written";
  for (std::uint64_t i = 0; i < records; ++i) {
    const std::string line = pendingLine(history.next()) + '\n';
    if (std::fputs(line.c_str(), file.get()) < 0) return pending.string() + ": cannot be written";
  }
  // Flushed here because the result of fclose is dropped, and a full disk could otherwise go
  // unnoticed.
  return std::fflush(file.get()) == 0 ? std::string() : pending.string() + ": cannot be written";
}

}  // namespace

std::string fillShopLog(const std::string& location, std::uint64_t records) {
  std::filesystem::path pending;
  {
    // Opened first to learn the log's name, on which a server's pending file depends; the block
    // closes it before any batch is written.
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(location);
    if (!log->openProblem().empty()) return log->openProblem();
    pending = pendingFileOf(*log, location);
  }
  std::error_code error;
  // A failure here is left to show when writeBatch cannot open the file.
  std::filesystem::create_directories(pending.parent_path(), error);
  ShopHistory history;
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t done = 0; done < records;) {
    // 250,000 records go as 100,000, 100,000 and 50,000.
    const std::uint64_t batch = std::min(kBatch, records - done);
    if (std::string problem = writeBatch(history, batch, pending); !problem.empty()) return problem;
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(location);
    if (!log->openProblem().empty()) return log->openProblem();
    // A pending file still there means the open did not take the batch in, and the next batch
    // would overwrite it.
    if (std::filesystem::exists(pending)) return pending.string() + ": the log did not take its records";
    done += batch;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cerr << "\r  shop log: " << done << " of " << records << " records (" << static_cast<int>(seconds)
              << " s)" << std::flush;
  }
  std::cerr << "\n";
  return {};
}

std::optional<std::filesystem::path> cachedShopLog(const std::filesystem::path& folder, std::uint64_t records,
                                                   std::string& why) {
  const std::filesystem::path path =
      folder / ("shop-log-v" + std::to_string(kHistoryVersion) + "-" + std::to_string(records) + ".sqlite3");
  if (!std::filesystem::exists(path)) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Made under another name and renamed once whole, so that a run cut short leaves no half log.
    const std::filesystem::path making = path.string() + ".making";
    std::filesystem::remove(making, error);
    // Records left pending by a run cut short would otherwise join the new log at its first open.
    std::filesystem::remove(pendingLogPath(making), error);
    std::cerr << "making " << path.string() << " (kept for later runs)\n";
    if (why = fillShopLog(making.string(), records); !why.empty()) return std::nullopt;
    std::filesystem::rename(making, path, error);
    if (error) {
      why = path.string() + ": " + error.message();
      return std::nullopt;
    }
  }
  // This log is closed again when the if ends, before placeShopLog copies the file.
  if (const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(path.string());
      !log->openProblem().empty()) {
    why = log->openProblem();
    return std::nullopt;
  }
  return path;
}

std::string placeShopLog(const std::string& location, std::uint64_t records) {
  if (isServerLog(location)) {
    // No count leads to a fill too, whose own open then reports why if the log cannot be opened.
    const std::optional<std::uint64_t> held = openProgrammingLog(location)->countRecords({});
    if (held && *held >= records) return {};
    return fillShopLog(location, records);
  }
  std::string why;
  const std::optional<std::filesystem::path> cached = cachedShopLog(PAGERPROG_BENCH_CACHE, records, why);
  if (!cached) return why;
  std::error_code error;
  std::filesystem::copy_file(*cached, location, std::filesystem::copy_options::overwrite_existing, error);
  return error ? location + ": " + error.message() : std::string();
}

}  // namespace pager::bench
