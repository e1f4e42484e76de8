#pragma once
// The window's programming log: the log its log dialog shows, and whether its READs and WRITEs
// are recorded there (--log-db PATH or URI, --no-log).

#include <string>

namespace pager {

struct LogChoice {
  std::string location;  // an SQLite file or a PostgreSQL URI (openProgrammingLog)
  bool recording = true;
};

}  // namespace pager
