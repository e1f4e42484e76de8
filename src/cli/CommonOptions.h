#pragma once
// The options every verb accepts, before or after the verb's name.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "image/CodePage.h"
#include "log/ProgrammingLog.h"

namespace CLI {
class App;
}

namespace pager::cli {

struct CommonOptions {
  // Set by --simulator: the simulated programmer replaces USB. The value is the file that keeps
  // the simulated pager's memory across runs (a .sav image only starts it); empty for a pager
  // that starts erased.
  std::optional<std::string> simulator;
  // --simulator-count: how many simulated programmers are attached; with more than one, the
  // --simulator value is a folder holding one memory file for each.
  std::size_t simulatorCount = 1;
  std::optional<std::string> trace;        // --trace: the file that gets every packet of the transfers
  std::string codePage{kDefaultCodePage};  // --codepage: the code page of the texts
  bool quiet = false;                      // -q, --quiet: no progress
  std::optional<std::string>
      logDatabase;     // --log-db: the programming log's file or URI instead of the default
  bool noLog = false;  // --no-log: READ and WRITE record nothing
};

// Adds --simulator[=FLASH], --simulator-count, --trace, --codepage, -q/--quiet, --log-db and --no-log to
// `app`; its subcommands accept them too.
void addCommonOptions(CLI::App& app, CommonOptions& options);

// When a bare --simulator in `arguments` (argv) is followed by a word the command line could not
// place (one of `unplaced`) that names a file, an existing one or one with '.' or '/', the message
// that says to join them with '='.
std::optional<std::string> flashFileAfterSpace(std::span<const char* const> arguments,
                                               std::span<const std::string> unplaced);

// The programming log that --log-db names (a file or a PostgreSQL URI), or the default one.
std::string chosenLogLocation(const CommonOptions& options);

// The chosen log, for a verb that only reads it: opened to be written when it can be, so that the
// records waiting in its pending files join it first, and else only read (a read-only log).
std::unique_ptr<ProgrammingLog> openLogToRead(const CommonOptions& options);

// The code page that --codepage names, or nothing after reporting why it cannot be used.
std::optional<CodePage> chosenCodePage(const CommonOptions& options);

}  // namespace pager::cli
