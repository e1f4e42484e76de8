/*
 * Gives out the PostgreSQL database for each log: the one named by the environment, read once at
 * construction, on each call of next(), or else a new one from the shared test cluster.
 */
#include "bench/ServerDatabases.h"

#include <cstdlib>

#include "support/PostgresCluster.h"

namespace pager::bench {

ServerDatabases::ServerDatabases() {
  // A variable set but empty counts as unset.
  if (const char* named = std::getenv("PAGERPROG_BENCH_PG"); named != nullptr && *named != '\0')
    named_ = named;
}

std::string ServerDatabases::next(std::string& why) {
  if (!named_.empty()) return named_;
  testing::PostgresCluster& cluster = testing::PostgresCluster::shared();
  if (!cluster.installed()) {
    why = "no PostgreSQL server installed: name one with PAGERPROG_BENCH_PG=URI";
    return {};
  }
  std::string uri = cluster.createDatabase();
  if (uri.empty()) why = cluster.problem();
  return uri;
}

std::string ServerDatabases::description() const {
  return throwaway() ? "PostgreSQL: a throwaway cluster of this machine's server (PAGERPROG_BENCH_PG unset)"
                     : "PostgreSQL: the database of PAGERPROG_BENCH_PG";
}

}  // namespace pager::bench
