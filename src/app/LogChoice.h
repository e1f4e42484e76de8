#pragma once
// The window's programming log: the database its log dialog shows, and whether its READs and
// WRITEs are recorded there (--log-db PATH, --no-log).

#include <filesystem>

namespace pager {

struct LogChoice {
  std::filesystem::path database;
  bool recording = true;
};

}  // namespace pager
