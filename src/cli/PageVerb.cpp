// pagerctl page: a test page, from an image's own settings or by hand, to a transmitter.

#include <iostream>
#include <optional>
#include <string>

#include "cli/NumberOption.h"
#include "cli/PageOutput.h"
#include "cli/VerbFiles.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "paging/TestPages.h"

namespace pager::cli {

namespace {

// Address 0 can be paged by hand; the lower end here is not 1 as for a pool.
constexpr NumberSpec kPageAddressRange{0, kMaxPocsagAddress};

// Filled by the parser and read by runPage. Either imagePath or address is set, and that alone
// decides between imagePage and handPage; the fields from function to toneOnly matter only with
// address.
struct PageOptions {
  std::string imagePath;
  std::optional<std::string> text;
  // Optional rather than 0 for "not given", as 0 is itself an address that can be paged; tests of
  // this field ask whether it was given, not what it holds.
  std::optional<std::uint32_t> address;
  std::string function;
  // Stays 0 with an image, whose settings give the rate; --address cannot be given without --baud,
  // so handPage does not see the 0.
  int baud = 0;
  bool inverted = false;
  bool numeric = false;
  bool toneOnly = false;
  PageOutputOptions output;
};

// The page --address, --function, --baud and the rest describe.
TestPage handPage(const PageOptions& options) {
  // Called only with an address, which the parser accepts only together with --function and
  // --baud. Both the dereference and function[0] below rest on that.
  const PageKind kind = options.toneOnly  ? PageKind::toneOnly
                        : options.numeric ? PageKind::numeric
                                          : PageKind::alphanumeric;
  // The letter becomes a number from 0 to 3: 'A' - 'A' is 0 and 'C' - 'A' is 2. functionLetters
  // has let through one letter from A to D and nothing else.
  PocsagPage page{*options.address, options.function[0] - 'A', kind, ""};
  // A tone-only page keeps its empty text. By hand there is no serial number, so the default text
  // is asked for with an empty one.
  if (kind != PageKind::toneOnly)
    page.text =
        options.text ? *options.text : defaultTestText(kind, page.address, "", SystemLocalTime().now());
  return {{page}, options.baud, options.inverted ? Polarity::inverted : Polarity::normal};
}

// The pages the image's settings call for; nothing after saying why they cannot be sent.
std::optional<TestPage> imagePage(const PageOptions& options) {
  // Loading fills both; only the settings are needed from here on.
  ConfigImage image;
  PagerSettings settings;
  const FileResult loaded = loadImageInput(options.imagePath, image, settings);
  if (!loaded.ok) {
    reportFailure(loaded.message);
    return std::nullopt;
  }
  // Without --text the optional is empty and the pages get their default texts, for which the time
  // is passed in.
  const TestPagesResult pages = testPagesOf(settings, options.text, SystemLocalTime().now());
  if (!pages.ok) {
    // The image's name goes in front so that the user sees which input the complaint is about.
    reportFailure(inputName(options.imagePath) + ": " + pages.message);
    return std::nullopt;
  }
  return testPageOf(pages);
}

// Sends the test page to the output chosen and says on stdout which pages it holds, one line
// each, and where it went (on stderr when the WAV file itself goes to stdout).
int runPage(const PageOptions& options, const CommonOptions& common) {
  // True when both or neither are given: with neither, both sides are true; with an image and an
  // address, both are false. Exactly one source passes.
  if (options.imagePath.empty() == !options.address)
    return reportFailure("page: give an IMAGE, or --address with --function and --baud");
  if (!chosenPageOutput(options.output))
    return reportFailure("page: choose where the page goes: -o FILE.wav, --play or --tap DEVICE");
  const VerbFile image{"the image", options.imagePath};
  const std::string wavPath = options.output.wav.value_or("");
  const VerbFile wav{"-o", wavPath};
  // The counts of 0 or 1 make each list hold its file only when the option was given, so an absent
  // image or -o is not checked as an empty path.
  if (const int status =
          checkVerbFiles({&image, options.address ? 0u : 1u}, {&wav, options.output.wav ? 1u : 0u});
      status != exitSuccess)
    return status;
  // The page is made after the file check and before anything is sent, so bad input ends the run
  // with no audio out. imagePage has already reported its reason when it returns nothing.
  const std::optional<TestPage> page = options.address ? handPage(options) : imagePage(options);
  if (!page) return exitBadInput;
  const PageSent sent = sendTestPage(options.output, *page, wavPath);
  // A failed sound server or paging terminal gets its own exit status, so that a script can tell
  // it from bad input.
  if (!sent.ok) return reportFailure(sent.message, sent.linkFailed ? exitLinkFailure : exitBadInput);
  std::ostream& report = isStandardStream(wavPath) ? std::cerr : std::cout;
  // --quiet silences the report only when it has been moved to stderr; on stdout it is the verb's
  // result and is printed regardless.
  if (!common.quiet || &report == &std::cout) {
    for (const PocsagPage& each : page->pages) report << "paged " << pageLine(each) << '\n';
    report << sent.message;
    // A terminal sends the page at the rate and polarity of its own record of the pager.
    if (!options.output.tap)
      report << " (" << page->bitRate << " bit/s, "
             << (page->polarity == Polarity::inverted ? "inverted" : "normal") << " polarity)";
    report << '\n';
  }
  // These lines cannot land in a WAV file on stdout, because --receive excludes -o.
  for (const std::string& line : sent.receiveLines) std::cout << line << '\n';
  return sent.heard ? exitSuccess : exitDifference;
}

// Case matters: "a" is refused, as handPage subtracts a capital 'A'. The empty second argument
// adds no description to the help.
CLI::Validator functionLetters() {
  return CLI::Validator(
      [](const std::string& text) {
        return text.size() == 1 && text[0] >= 'A' && text[0] <= 'D'
                   ? std::string()
                   : "expected A, B, C or D, found \"" + text + "\"";
      },
      "");
}

// Compares the text, not a number, so "0512" or "+512" is refused before CLI11 converts the value
// to an int.
CLI::Validator pocsagRates() {
  return CLI::Validator(
      [](const std::string& text) {
        return text == "512" || text == "1200" || text == "2400"
                   ? std::string()
                   : "expected 512, 1200 or 2400, found \"" + text + "\"";
      },
      "");
}

}  // namespace

// Declares the options and the rules between them that handPage and imagePage rely on; runPage
// runs with the same options object after parsing.
void addPageVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [page, options] = addVerb(
      app, verbs, "page",
      "send a test page: every receive address an image enables, on each tone it does not disable, at\n"
      "its bit rate and polarity, or one address by hand; the image and the pager are not touched.\n"
      "The default text is \"TEST <address> <serial number> <hh:mm>\" (numeric tones: \"<address>\n"
      "<serial number> <hh-mm>\"); a text a tone's alphabet cannot send is refused, naming it.\n"
      "Each page is one line on stdout, then where it went; with --receive, then one line for each page\n"
      "saying whether the receiver heard it on its address.\n"
      "Exit status: 0 sent (and heard), 1 sent but not heard, 2 bad input or an output that cannot be\n"
      "written, 3 the sound server or the paging terminal failed.",
      runPage, common);
  // Not marked as required, since --address can take its place; runPage refuses a run with
  // neither.
  CLI::Option* imageOption = page->add_option("IMAGE", options->imagePath, kImageFileHelp)->type_name("FILE");
  page->add_option("--text", options->text,
                   "the text of every page instead of the default: 7-bit characters for an alphanumeric "
                   "page, 0-9, space, U, -, ] and [ for a numeric one, at most 240")
      ->type_name("TEXT");
  CLI::Option* address =
      addNumberOption(*page, "--address", options->address, "page this address by hand instead of an image's",
                      kPageAddressRange, "N");
  CLI::Option* function = page->add_option("--function", options->function, "the tone paged by hand")
                              ->check(functionLetters())
                              ->type_name("A..D");
  CLI::Option* baud = page->add_option("--baud", options->baud, "the bit rate paged by hand")
                          ->check(pocsagRates())
                          ->type_name("512|1200|2400");
  CLI::Option* inverted =
      page->add_flag("--inverted", options->inverted, "page by hand in inverted polarity (default: normal)");
  CLI::Option* numeric = page->add_flag("--numeric", options->numeric, "page by hand a numeric text");
  CLI::Option* toneOnly =
      page->add_flag("--tone-only", options->toneOnly, "page by hand the address alone, with no text");
  // A tone-only page has no text, so neither a text nor a kind of text may be given with it.
  toneOnly->excludes(numeric)->excludes(page->get_option("--text"));
  // These rules work in both directions: --address demands the tone and the rate, and each by-hand
  // option demands --address. So "--baud 512" beside an image is refused instead of being
  // overridden by the image's settings. --text is left out of the loop because it serves both
  // sources.
  address->needs(function)->needs(baud)->excludes(imageOption);
  for (CLI::Option* byHand : {function, baud, inverted, numeric, toneOnly}) byHand->needs(address);
  addPageOutputOptions(*page, options->output,
                       "write the page's audio to this WAV file (16-bit mono PCM); - for standard output",
                       "FILE.wav");
}

}  // namespace pager::cli
