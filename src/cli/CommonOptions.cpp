#include "cli/CommonOptions.h"

#include <CLI/CLI.hpp>

#include "cli/Verb.h"

namespace pager::cli {

namespace {

// CLI11 shows the empty default of --simulator{} as part of its name; the help shows the name alone.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    if (const std::size_t braces = name.find("{}"); braces != std::string::npos) name.erase(braces, 2);
    return name;
  }
};

}  // namespace

void addCommonOptions(CLI::App& app, CommonOptions& options) {
  // An optional value only in the --simulator=FLASH form, so that a following argument is never
  // taken for the flash file.
  app.add_flag("--simulator{}", options.simulator,
               "use the simulated programmer instead of USB; FLASH keeps the simulated pager's memory "
               "across runs (without it the pager starts erased), except that a .sav image as FLASH "
               "only starts the pager and is never written")
      ->type_name("[=FLASH]");
  app.add_option("--codepage", options.codePage, "code page of the texts")
      ->type_name("NAME")
      ->capture_default_str();
  app.add_flag(
      "-q,--quiet", options.quiet,
      "no progress: neither the bar a terminal shows nor the line that ends each transfer elsewhere; "
      "the system's messages and errors are still printed");
  // Lets the verbs' subcommands pass these options on to the app: they may follow the verb.
  app.fallthrough();
  app.formatter(std::make_shared<HelpFormatter>());
}

std::optional<CodePage> chosenCodePage(const CommonOptions& options) {
  CodePageLookup lookup = CodePage::find(options.codePage);
  if (!lookup.codePage) reportFailure("--codepage: " + lookup.message);
  return std::move(lookup.codePage);
}

}  // namespace pager::cli
