#pragma once
// How a verb joins pagerctl: a function adds its subcommand (with its options and --help text)
// to the CLI11 app, and a Verb that runs it. The
// command line is parsed whole before any verb runs, so `common` holds the shared options,
// whether they came before or after the verb, by the time `run` is called.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommonOptions.h"

namespace CLI {
class App;
}

namespace pager::cli {

enum ExitStatus : int {
  exitSuccess = 0,
  exitDifference = 1,   // diff found a difference, or a READ or WRITE failed its verification
  exitBadInput = 2,     // bad usage, a file or document that cannot be used, or a series stopped
  exitLinkFailure = 3,  // the programmer or its link failed
};

struct Verb {
  CLI::App* command;
  std::function<int()> run;  // returns the exit status
};

using AddVerb = void (*)(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);

// "pagerctl: <message>" and the end of the line.
std::string failureLine(std::string_view message);
// Prints failureLine(message) on stderr and returns `status`.
int reportFailure(std::string_view message, int status = exitBadInput);

}  // namespace pager::cli
