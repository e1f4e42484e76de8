#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "version/Version.h"

namespace pager::cli {

namespace {

// One line per usage error, as every error of the tool.
std::string usageFailure(const CLI::App* app, const CLI::Error& error) {
  return "pagerctl: " + std::string(error.what()) + " (see " + app->get_name() + " --help)\n";
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::span<const VerbGroup> groups) {
  CLI::App app{"Builds, inspects and programs pager configuration images.", "pagerctl"};
  app.failure_message(usageFailure);
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("pagerctl ") + kVersion, "print the version and end");
  CommonOptions common;
  addCommonOptions(app, common);
  std::vector<Verb> verbs;
  for (const VerbGroup group : groups) group(app, common, verbs);
  for (const Verb& verb : verbs) {
    verb.command->footer(
        "Every verb also accepts the common options (see pagerctl --help): --simulator[=FLASH], "
        "--codepage NAME, -q.");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? exitSuccess : exitBadInput;
  }
  const auto chosen =
      std::find_if(verbs.begin(), verbs.end(), [](const Verb& v) { return v.command->parsed(); });
  // require_subcommand(1) has made sure that a verb was named.
  return chosen == verbs.end() ? exitBadInput : chosen->run();
}

}  // namespace pager::cli
