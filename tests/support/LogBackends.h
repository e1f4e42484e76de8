#pragma once
// The kinds of programming log the log's backend tests run against, each giving a fresh empty
// database per test, and on it as many log objects as the test asks for: one per process or
// station that shares the database.

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "log/ProgrammingLog.h"
#include "support/PostgresCluster.h"

namespace pager::testing {

// One test's database.
class LogDatabase {
 public:
  virtual ~LogDatabase() = default;
  // Another log object on the database, as another process or station has.
  virtual std::unique_ptr<ProgrammingLog> open() = 0;
};

struct LogBackend {
  std::string name;  // as the tests' names show it
  // A fresh empty database whose files, if any, go in `folder` (the test's own); nothing, with
  // `skipped` saying why, where this backend cannot run.
  std::function<std::unique_ptr<LogDatabase>(const std::filesystem::path& folder, std::string& skipped)>
      fresh;
};

inline void PrintTo(const LogBackend& backend, std::ostream* out) { *out << backend.name; }

// A database that every log object opens at one location: its file or its URI.
class LocatedDatabase final : public LogDatabase {
 public:
  explicit LocatedDatabase(std::string location) : location_(std::move(location)) {}
  std::unique_ptr<ProgrammingLog> open() override { return openProgrammingLog(location_); }

 private:
  std::string location_;
};

inline std::vector<LogBackend> logBackends() {
  return {
      {"Sqlite",
       [](const std::filesystem::path& folder, std::string&) -> std::unique_ptr<LogDatabase> {
         return std::make_unique<LocatedDatabase>((folder / "log.sqlite3").string());
       }},
      {"Postgres",
       [](const std::filesystem::path&, std::string& skipped) -> std::unique_ptr<LogDatabase> {
         PostgresCluster& cluster = PostgresCluster::shared();
         if (!cluster.installed()) {
           skipped = PostgresCluster::kNotInstalled;
           return nullptr;
         }
         std::string uri = cluster.createDatabase();
         if (uri.empty()) {
           ADD_FAILURE() << cluster.problem();
           skipped = cluster.problem();
           return nullptr;
         }
         return std::make_unique<LocatedDatabase>(std::move(uri));
       }},
  };
}

}  // namespace pager::testing
