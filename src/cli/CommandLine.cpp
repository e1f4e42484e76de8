#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "cli/StandardOutput.h"
#include "cli/UnknownVerb.h"
#include "link/sim/ProgrammerMemory.h"
#include "version/Version.h"

namespace pager::cli {

namespace {

// Every usage error is one line that ends by pointing at the help.
int usageError(std::string_view message) {
  std::cerr << "pagerctl: " << message << " (see pagerctl --help)" << std::endl;
  return exitBadInput;
}

std::vector<std::string> verbNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return names;
}

// pagerctl help [VERB]: what --help prints, for pagerctl or for VERB.
int printHelp(const CLI::App& app, const std::string& verb) {
  if (verb.empty()) {
    std::cout << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
    return exitSuccess;
  }
  const std::vector<const CLI::App*> commands = app.get_subcommands({});
  const auto named = std::ranges::find_if(
      commands, [&verb](const CLI::App* command) { return command->get_name() == verb; });
  if (named == commands.end()) return usageError(unknownVerbMessage(verb, verbNames(app)));
  std::cout << (*named)->help(app.get_name());
  return exitSuccess;
}

// CLI11 leaves the words it could not place. After a bare --simulator, a file name was meant as its
// flash file; with no verb, the first word that is not an option was meant as one.
int reportParseError(const CLI::App& app, const CLI::ParseError& error,
                     std::span<const char* const> arguments) {
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
    app.exit(error);  // --help or --version
    return exitSuccess;
  }
  const std::vector<std::string> unplaced = app.remaining(true);
  if (const auto flashFile = flashFileAfterSpace(arguments, unplaced)) return usageError(*flashFile);
  if (!app.get_subcommands().empty()) return usageError(error.what());
  const auto word = std::ranges::find_if(
      unplaced, [](const std::string& unplacedWord) { return !unplacedWord.starts_with('-'); });
  if (word != unplaced.end()) return usageError(unknownVerbMessage(*word, verbNames(app)));
  if (!unplaced.empty()) return usageError(CLI::ExtrasError(unplaced).what());
  return usageError("no verb given");
}

// A memory file the simulated pager cannot use is refused before anything is done, rather than
// found when the first transfer opens the programmer, or a WRITE succeeds into no file at all.
int checkSimulatorFile(const CommonOptions& common) {
  if (!common.simulator || common.simulator->empty()) return exitSuccess;
  const MemoryFileCheck check = checkSimulatorMemory(*common.simulator, common.simulatorCount);
  if (check.usable) return exitSuccess;
  return reportFailure("--simulator=" + *common.simulator + ": " + check.reason);
}

int parseAndRun(int argc, const char* const* argv, std::span<const AddVerb> addVerbs) {
  CLI::App app{"Builds, inspects and programs pager configuration images.", "pagerctl"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("pagerctl ") + kVersion, "print the version and end");
  CommonOptions common;
  addCommonOptions(app, common);
  std::vector<Verb> verbs;
  for (const AddVerb add : addVerbs) add(app, common, verbs);
  for (const Verb& verb : verbs) {
    verb.command->footer(
        "Every verb also accepts the common options (see pagerctl --help): --simulator[=FLASH], "
        "--simulator-count N, --trace FILE, "
        "--codepage NAME, -q/--quiet, --log-db PATH, --no-log.");
  }
  std::string helpVerb;
  CLI::App* help = app.add_subcommand("help", "print the help of pagerctl, or of VERB");
  help->add_option("VERB", helpVerb, "the verb whose help to print")->type_name("");
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) command->group("Verbs");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return reportParseError(app, error, {argv, static_cast<std::size_t>(argc)});
  }
  if (help->parsed()) return printHelp(app, helpVerb);
  if (const int status = checkSimulatorFile(common); status != exitSuccess) return status;
  const auto chosen =
      std::find_if(verbs.begin(), verbs.end(), [](const Verb& v) { return v.command->parsed(); });
  // require_subcommand(1) has made sure that a verb was named.
  return chosen == verbs.end() ? exitBadInput : chosen->run();
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::span<const AddVerb> verbs) {
  useCheckedStandardOutput();
  // The one check of every verb's output, --help's too, once it has all been printed.
  return statusWithOutput(parseAndRun(argc, argv, verbs));
}

}  // namespace pager::cli
