#pragma once
// Where records wait that could not reach the log: a pending file of one line per record, written
// under a lock by whoever sets a record aside, and emptied into the log, once, by whichever opener
// gets its lock first.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager {

// Where records wait that could not reach the SQLite file at `database`: beside it.
std::filesystem::path pendingLogPath(const std::filesystem::path& database);
// ... and when nothing can be written beside it (a read-only or full folder), or for a server log
// that has no folder, in the user's state folder ($XDG_STATE_HOME/pagerprog, or under
// ~/.local/state), in a file of that log's own: its name and a hash of its absolute path or of its
// URI, "log.sqlite3-1f0e4d5c3b2a1908.pending".
std::filesystem::path fallbackPendingLogPath(const std::filesystem::path& database);

// One record as a line of the pending file and back; any byte survives.
std::string pendingLine(const LogRecord& record);
std::optional<LogRecord> parsePendingLine(std::string_view line);

// The pending files of one log, tried in order.
class PendingRecords {
 public:
  explicit PendingRecords(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}

  // Appends `record` to the first file that takes it, `why` being why the log did not: the warning
  // that says where it went, or that it is lost.
  std::string setAside(const LogRecord& record, const std::string& why) const;

  // Hands the records waiting in each file to `add`, all of a file at once and under its lock, and
  // removes the file once `add` has kept them (returned empty). Empty when every file went, else
  // why not (what `add` said); the files not emptied wait for the next time.
  using Adder = std::function<std::string(const std::vector<LogRecord>& records)>;
  std::string addTo(const Adder& add) const;

 private:
  std::vector<std::filesystem::path> files_;
};

}  // namespace pager
