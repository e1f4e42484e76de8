#pragma once
// Where a benchmark's PostgreSQL logs go: the database PAGERPROG_BENCH_PG=URI names, or else a new
// database of a throwaway cluster of the machine's own server package for each log.

#include <string>

namespace pager::bench {

class ServerDatabases {
 public:
  ServerDatabases();
  bool throwaway() const { return named_.empty(); }
  // The URI of a database for the next log; "" with `why` when there is none.
  std::string next(std::string& why);
  // What the benchmark prints of where its server is.
  std::string description() const;

 private:
  std::string named_;
};

}  // namespace pager::bench
