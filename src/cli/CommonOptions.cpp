/*
 * Declares the options that the verbs share on the CLI11 app and turns their raw values into what
 * a verb works with: a code page, a log location, an opened log. The parse fills one CommonOptions
 * object through references taken here, so it must outlive the parse. A formatter of its own
 * adjusts how the help prints --simulator and the verbs. The options must be added before the
 * verbs, because a CLI11 subcommand copies its parent's formatter and fallthrough setting when it
 * is created.
 */
#include "cli/CommonOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "cli/NumberOption.h"
#include "cli/Verb.h"
#include "link/sim/ProgrammerMemory.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

namespace {

// Serves twice: it starts the type name that the help prints, and it is the mark by which
// HelpFormatter recognizes such an option.
constexpr std::string_view kValueAfterEquals = "[=";

// CLI11 shows the empty default of --simulator{} within its name. An option whose value may
// follow only an equals sign, such as --simulator[=FLASH], shows that value joined to its name.
class HelpFormatter : public CLI::Formatter {
 public:
  // For --simulator the base class returns "--simulator{}"; erasing the two braces and adding the
  // type name "[=FLASH]" gives "--simulator[=FLASH]".
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    if (const std::size_t braces = name.find("{}"); braces != std::string::npos) name.erase(braces, 2);
    return takesValueAfterEquals(option) ? name + option->get_type_name() : name;
  }
  // The list of verbs shows the first line of each verb's description; the verb's own help, all.
  std::string make_subcommand(const CLI::App* verb) const override {
    // A description without a line break is shown whole: find then returns npos, which substr
    // takes as the rest of the text.
    const std::string& description = verb->get_description();
    std::stringstream line;
    CLI::detail::format_help(line, verb->get_display_name(true),
                             description.substr(0, description.find('\n')), column_width_);
    return line.str();
  }
  // The type name already stands in the option's name, so the base class's text would print it a
  // second time.
  std::string make_option_opts(const CLI::Option* option) const override {
    return takesValueAfterEquals(option) ? std::string() : CLI::Formatter::make_option_opts(option);
  }

 private:
  static bool takesValueAfterEquals(const CLI::Option* option) {
    return option->get_type_name().starts_with(kValueAfterEquals);
  }
};

// A name with a dot or slash counts even if no such file exists yet, as "new.flash" does; a plain
// word must exist on disk. The error_code overload keeps a failed lookup from throwing.
bool looksLikeFile(const std::string& word) {
  std::error_code error;
  return word.find_first_of("./") != std::string::npos || std::filesystem::exists(word, error);
}

}  // namespace

void addCommonOptions(CLI::App& app, CommonOptions& options) {
  // An optional value only in the --simulator=FLASH form, so that a following argument is never
  // taken for the flash file.
  app.add_flag("--simulator{}", options.simulator,
               "use the simulated programmer instead of USB; FLASH keeps the simulated pager's memory "
               "across runs (without it the pager starts erased), except that a .sav image as FLASH "
               "only starts the pager and is never written; a FLASH that cannot be used is refused before "
               "the verb runs")
      ->type_name(std::string(kValueAfterEquals) + "FLASH]");
  // The needs call looks --simulator up by name and throws if it is not registered, so this must
  // follow the flag above.
  addNumberOption(app, "--simulator-count", options.simulatorCount,
                  "simulated programmers attached, in ports 1-1, 1-2, ... (default: 1); with more than one, "
                  "FLASH is a folder that keeps each one's pager memory as pager-PORT.flash",
                  {1, static_cast<std::int64_t>(kMostSimulatedProgrammers)}, "N")
      ->needs("--simulator");
  app.add_option("--trace", options.trace,
                 "write every packet between the programmer and pagerctl into FILE, one line each: "
                 "microseconds since the start, the port, > to the programmer or < from it, and the bytes "
                 "in hexadecimal (for support)")
      ->type_name("FILE");
  app.add_option("--codepage", options.codePage,
                 "code page of the texts (default: " + std::string(kDefaultCodePage) + ")")
      ->type_name("NAME");
  app.add_flag(
      "-q,--quiet", options.quiet,
      "no progress: neither the bar a terminal shows nor the line that ends each transfer elsewhere; "
      "the system's messages and errors are still printed");
  // The pointer is kept so that --no-log can exclude this option; giving both is a usage error.
  CLI::Option* logDatabase =
      app.add_option("--log-db", options.logDatabase,
                     "the programming log that read and write add to and log shows (default: "
                     "$XDG_DATA_HOME/pagerprog/log.sqlite3)")
          ->type_name("PATH");
  app.add_flag("--no-log", options.noLog, "read and write record nothing in the programming log")
      ->excludes(logDatabase);
  // Lets the verbs' subcommands pass these options on to the app: they may follow the verb.
  app.fallthrough();
  auto formatter = std::make_shared<HelpFormatter>();
  // The help speaks of verbs, as the messages do.
  formatter->label("SUBCOMMAND", "VERB");
  app.formatter(formatter);
}

// For "pagerctl --simulator pager.flash read" the loop stops at index 1: the next word has a dot
// and was left unplaced. Requiring it to be unplaced spares a verb that shares its name with an
// existing file. The loop starts past the program name and ends one short, so a final --simulator
// has no word to examine.
std::optional<std::string> flashFileAfterSpace(std::span<const char* const> arguments,
                                               std::span<const std::string> unplaced) {
  for (std::size_t index = 1; index + 1 < arguments.size(); ++index) {
    const std::string word = arguments[index + 1];
    if (std::string_view(arguments[index]) == "--simulator" && looksLikeFile(word) &&
        std::ranges::find(unplaced, word) != unplaced.end()) {
      return "--simulator " + word + ": give the flash file as --simulator=" + word;
    }
  }
  return std::nullopt;
}

// The failure is reported here, so a caller that gets nothing just returns its exit status and
// prints no second message.
std::optional<CodePage> chosenCodePage(const CommonOptions& options) {
  CodePageLookup lookup = CodePage::find(options.codePage);
  if (!lookup.codePage) reportFailure("--codepage: " + lookup.message);
  return std::move(lookup.codePage);
}

std::string chosenLogLocation(const CommonOptions& options) {
  return options.logDatabase ? *options.logDatabase : defaultLogPath().string();
}

// The returned log may have a problem of its own when the second opening fails too, so the caller
// still has to look at openProblem.
std::unique_ptr<ProgrammingLog> openLogToRead(const CommonOptions& options) {
  const std::string location = chosenLogLocation(options);
  std::unique_ptr<ProgrammingLog> log = openProgrammingLog(location, LogAccess::readWrite);
  if (log->openProblem().empty()) return log;
  return openProgrammingLog(location, LogAccess::readOnly);
}

}  // namespace pager::cli
