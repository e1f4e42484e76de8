#pragma once
// pagerctl write --test-page: each pager the run has written verified gets a test page on its own
// settings, new identity included, as pagerctl page would send it: to a WAV file of its own in the
// folder -o names, DIR/<serial number>.wav (DIR/address-<address 1>.wav without one), played on
// the default audio output, or to a paging terminal, with --receive listening for it. The log
// records each page sent as a PAGE record of its own. A page that cannot be sent is a warning:
// the WRITE's outcome and the run's exit status stay as they were.

#include <optional>
#include <ostream>
#include <string>

#include "cli/PageOutput.h"
#include "image/PagerSettings.h"
#include "line/PagerOutcome.h"
#include "log/ProgrammingLog.h"

namespace CLI {
class App;
}

namespace pager::cli {

struct TestPageOptions {
  bool enabled = false;  // --test-page
  std::optional<std::string> text;
  PageOutputOptions output;
};

// Adds --test-page, --test-page-text and the options of pagerctl page's outputs to `write`.
void addTestPageOptions(CLI::App& write, TestPageOptions& options);

class TestPager {
 public:
  // Records into `log`; nothing for none.
  TestPager(const TestPageOptions& options, ProgrammingLog* log) : options_(options), log_(log) {}

  // Before any pager is touched: refuses, on stderr with its exit status, an output that is no
  // folder and settings that no page can be sent on (`settings`: the run's first pager's).
  int check(const PagerSettings& settings) const;

  // Pages the pager of `outcome`, written verified: each page and where it went on `report`,
  // each line after `prefix`; a failure on stderr.
  void page(const PagerOutcome& outcome, std::ostream& report, const std::string& prefix) const;

 private:
  const TestPageOptions& options_;
  ProgrammingLog* log_;
};

}  // namespace pager::cli
