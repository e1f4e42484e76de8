// The command line: verbs, help, usage errors and the options every verb shares.

#include <gtest/gtest.h>

#include "PagerctlTest.h"
#include "version/Version.h"

namespace pager::testing {
namespace {

using CommandLineTest = PagerctlTest;

// Looks for fragments only, so the wording around them may change. Those with line breaks and
// leading spaces tie the word to its place in the listing, where "help" alone would also match
// ordinary text.
TEST_F(CommandLineTest, HelpListsTheVerbsAndCommonOptions) {
  const PagerctlRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word :
       {"Usage: pagerctl [OPTIONS] VERB", "\nVerbs:\n", "show", "build", "dump", "diff", "\n  help ",
        "\n  --simulator[=FLASH] ", "--codepage NAME  ", "(default: CP936)", "-q"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

TEST_F(CommandLineTest, VersionIsTheProjectVersion) {
  const PagerctlRun version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // Built from kVersion, so a new version number needs no change here.
  EXPECT_EQ(version.out, std::string("pagerctl ") + kVersion + "\n");
  EXPECT_EQ(version.err, "");
}

// "pagerctl help [VERB]" prints what "pagerctl [VERB] --help" prints.
TEST_F(CommandLineTest, HelpVerbPrintsTheHelpOfPagerctlOrOfAVerb) {
  const PagerctlRun main = run({"help"});
  EXPECT_EQ(main.status, 0);
  // Compares with what the option prints and not with a fixed text, so the two forms cannot drift
  // apart while the help itself stays free to change.
  EXPECT_EQ(main.out, run({"--help"}).out);
  for (const char* verb :
       {"show", "build", "dump", "diff", "read", "write", "probe", "log", "pool", "help"}) {
    const PagerctlRun printed = run({"help", verb});
    EXPECT_EQ(printed.status, 0) << verb;
    EXPECT_EQ(printed.out, run({verb, "--help"}).out) << verb;
    EXPECT_EQ(printed.err, "") << verb;
  }
}

TEST_F(CommandLineTest, EveryVerbHasHelp) {
  // For each verb, the words its help must hold: arguments, options, limits and the notes on
  // standard input and output. A changed limit or default has to be changed here as well.
  const std::vector<std::pair<std::string, std::vector<std::string>>> verbs{
      {"show", {"IMAGE", "--text", "23,552 bytes", "- for standard input"}},
      {"build",
       {"SETTINGS", "-o", "--base", "--stamp", "23,552 bytes", "- for standard input",
        "- for standard output", "refused when that is a terminal"}},
      {"dump", {"IMAGE", "--all", "23,552 bytes", "- for standard input"}},
      {"diff", {"A", "B", "23,552 bytes", "- for standard input (one side only)"}},
      {"read", {"-o", "--dump", "- for standard output", "refused when that is a terminal"}},
      {"write",
       {"IMAGE", "23,552 bytes", "- for standard input (with --count 1)", "--inc-address", "--inc-serial",
        "--count N  ", "(default: 1)", "(1 to 2147483647)", "--address ADDRESS", "(0 to 2097151)", "--serial",
        "--force", "next: address=A serial=S", "--programmer PORT", "--all-programmers", "--json",
        "--manifest FILE.csv", "--from ROW"}},
      {"log",
       {"--since DATE", "--until DATE", "--serial S", "--address N", "--outcome ok|failed",
        "--format table|csv|json", "RFC 4180"}}};
  for (const auto& [verb, words] : verbs) {
    const PagerctlRun help = run({verb, "--help"});
    EXPECT_EQ(help.status, 0) << verb;
    for (const std::string& word : words)
      EXPECT_NE(help.out.find(word), std::string::npos) << verb << " " << word;
    // Checked with ends_with, so the list of common options must be the very last thing printed,
    // up to its newline. A new common option has to be added here in the order the help gives it.
    EXPECT_TRUE(
        help.out.ends_with("--simulator[=FLASH], --simulator-count N, --trace FILE, --codepage NAME, "
                           "-q/--quiet, --log-db PATH, --no-log.\n"))
        << verb << " names the common options";
  }
}

// A command line pagerctl cannot use: one line on stderr that points at the help, exit status 2.
struct Usage {
  // One unusable command line. Only the middle of the message is kept, because the test adds the
  // program's name before it and the pointer to the help after it.
  const char* name;
  std::vector<std::string> arguments;
  std::string message;  // between "pagerctl: " and " (see pagerctl --help)"
};

void PrintTo(const Usage& c, std::ostream* out) { *out << c.name; }

// A near miss such as "sho" or "wirte" gets a suggestion, while "frobnicate" and "x.sav" get none.
// Common options before the verb must be passed over to find it: in "--codepage CP1252 dupm" the
// mistyped verb is "dupm", not the option's value. The test creates none of the files named here,
// so these rows expect the usage error and not a complaint about a missing file.
std::vector<Usage> usageErrors() {
  return {
      {"NoVerb", {}, "no verb given"},
      {"UnknownVerb", {"frobnicate"}, R"(unknown verb "frobnicate")"},
      {"MistypedVerb", {"sho", "x.sav"}, R"(unknown verb "sho", did you mean show?)"},
      {"SwappedLetters", {"wirte", "x.sav"}, R"(unknown verb "wirte", did you mean write?)"},
      {"UnknownVerbAfterCommonOptions",
       {"--simulator=f.bin", "-q", "wrte", "x.sav"},
       R"(unknown verb "wrte", did you mean write?)"},
      {"UnknownVerbAfterCodePage",
       {"--codepage", "CP1252", "dupm", "x.sav"},
       R"(unknown verb "dupm", did you mean dump?)"},
      {"ImageForVerb", {"x.sav"}, R"(unknown verb "x.sav")"},
      {"HelpOfUnknownVerb", {"help", "nosuchverb"}, R"(unknown verb "nosuchverb")"},
      {"HelpOfMistypedVerb", {"help", "raed"}, R"(unknown verb "raed", did you mean read?)"},
      {"SimulatorFileAfterSpace",
       {"--simulator", "f.bin", "read", "-o", "r.sav"},
       "--simulator f.bin: give the flash file as --simulator=f.bin"},
      {"LogDbWithNoLog",
       {"--no-log", "write", "x.sav", "--log-db", "x.sqlite3"},
       "--log-db excludes --no-log"},
      {"PoolWithNoLog", {"pool", "list", "--no-log"}, "pool excludes --no-log"},
      {"PoolWithoutSerials", {"pool", "create", "p", "--address", "1..9"}, "--serial is required"},
      {"WritePoolWithAddress",
       {"write", "x.sav", "--pool", "p", "--address", "5"},
       "--address excludes --pool"},
      {"WritePoolWithIncrement",
       {"write", "x.sav", "--inc-serial", "--pool", "p"},
       "--inc-serial excludes --pool"},
      {"WritePoolWithManifest",
       {"write", "x.sav", "--pool", "p", "--manifest", "m.csv"},
       "--manifest excludes --pool"},
      {"WritePoolWithNoLog", {"--no-log", "write", "x.sav", "--pool", "p"}, "--no-log excludes --pool"},
      {"LogSinceNoDate",
       {"log", "--since", "May 1"},
       "--since: expected YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] (UTC)"},
      {"SimulatorFileAfterSpaceAlone",
       {"--simulator", "f.bin"},
       "--simulator f.bin: give the flash file as --simulator=f.bin"},
      {"SimulatorFolderFileAfterSpace",
       {"write", "x.sav", "--simulator", "flash/pager"},
       "--simulator flash/pager: give the flash file as --simulator=flash/pager"},
      {"UnknownOption", {"show", "x.sav", "--colour"}, "The following argument was not expected: --colour"},
      {"UnknownOptionWithoutVerb", {"--colour"}, "The following argument was not expected: --colour"},
      {"MissingImage", {"show"}, "IMAGE is required"},
      {"ExtraArgument", {"dump", "a.sav", "b.sav"}, "The following argument was not expected: b.sav"},
      {"BadTextForm",
       {"show", "x.sav", "--text", "base64"},
       R"(--text: expected auto or hex, found "base64")"},
      {"BuildWithoutOutput", {"build", "doc.json"}, "--output is required"},
      {"DiffOfOneImage", {"diff", "a.sav"}, "B is required"},
      {"CodePageWithoutName", {"show", "x.sav", "--codepage"}, "--codepage: 1 required NAME missing"},
  };
}

class UsageErrorTest : public PagerctlTest, public ::testing::WithParamInterface<Usage> {};

// A single comparison covers the program's name, the message, the pointer to the help and the one
// newline, so any additional output on stderr fails. Standard output must stay empty, as a script
// may be reading it.
TEST_P(UsageErrorTest, IsOneLineAndExitStatusTwo) {
  const PagerctlRun result = run(GetParam().arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "pagerctl: " + GetParam().message + " (see pagerctl --help)\n");
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLines, UsageErrorTest, ::testing::ValuesIn(usageErrors()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, CommonOptionsWorkBeforeAndAfterTheVerb) {
  // The text has letters outside ASCII, so show prints it correctly only if the code page option
  // took effect. In plain ASCII the test would pass even with the option ignored.
  writeText("doc.json", R"({"function": {"language": 2, "logoText": "Ünïcode"}})");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav", "--codepage", "CP1252"}).status, 0);
  const PagerctlRun before = run({"--codepage", "CP1252", "-q", "show", "@out.sav"});
  const PagerctlRun after = run({"show", "@out.sav", "-q", "--codepage", "CP1252"});
  // Takes the option in its "=" form between verb and image, and ends with a bare --simulator,
  // which must not ask for a value. It leaves out -q as well, so the equal outputs below also show
  // that -q does not change what show prints.
  const PagerctlRun between = run({"show", "--codepage=CP1252", "@out.sav", "--simulator"});
  EXPECT_EQ(before.status, 0) << before.err;
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(between.status, 0) << between.err;
  // Ties the first output to the expected text, seven characters and 13 spaces for the field of
  // 20. The other two are then only compared with it.
  EXPECT_NE(before.out.find("\"logoText\": \"Ünïcode             \""), std::string::npos);
  EXPECT_EQ(after.out, before.out);
  EXPECT_EQ(between.out, before.out);
}

TEST_F(CommandLineTest, SimulatorTakesItsFlashFileOnlyAfterAnEqualsSign) {
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav"}).status, 0);
  // The word after a bare --simulator is not taken as its value: "dump" here is still the verb.
  EXPECT_EQ(run({"--simulator", "dump", "@out.sav"}).status, 0);
  EXPECT_EQ(run({"--simulator=" + path("flash.bin"), "dump", "@out.sav"}).status, 0);
  // Here the word after --simulator is the image that dump still needs. In the usage errors,
  // "write x.sav --simulator flash/pager" has its image already, so the extra word is refused with
  // a hint to use the equals sign.
  EXPECT_EQ(run({"dump", "--simulator", "@out.sav"}).status, 0);
}

TEST_F(CommandLineTest, UnknownCodePageIsBadInputForShow) {
  writeText("doc.json", "{}");
  // The image is built in the default code page and must succeed, so that the unknown name is the
  // only fault left for show to report.
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav"}).status, 0);
  const PagerctlRun shown = run({"show", "@out.sav", "--codepage", "NO-SUCH-PAGE"});
  EXPECT_EQ(shown.status, 2);
  // Without "(see pagerctl --help)", unlike the usage errors: the command line is well formed and
  // only the value is unknown. The exit status is 2 in both cases.
  EXPECT_EQ(shown.err, "pagerctl: --codepage: unknown code page \"NO-SUCH-PAGE\"\n");
  EXPECT_EQ(shown.out, "");
}

}  // namespace
}  // namespace pager::testing
