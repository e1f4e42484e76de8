#pragma once
// The options every verb accepts, before or after the verb's name.

#include <optional>
#include <string>

#include "image/CodePage.h"

namespace CLI {
class App;
}

namespace pager::cli {

struct CommonOptions {
  // Set by --simulator: the simulated programmer replaces USB. The value is the file that keeps
  // the simulated pager's memory across runs (a .sav image only starts it); empty for a pager
  // that starts erased.
  std::optional<std::string> simulator;
  std::string codePage{kDefaultCodePage};  // --codepage: the code page of the texts
  bool quiet = false;                      // -q, --quiet: no progress
};

// Adds --simulator[=FLASH], --codepage and -q/--quiet to `app`; its subcommands accept them too.
void addCommonOptions(CLI::App& app, CommonOptions& options);

// The code page that --codepage names, or nothing after reporting why it cannot be used.
std::optional<CodePage> chosenCodePage(const CommonOptions& options);

}  // namespace pager::cli
