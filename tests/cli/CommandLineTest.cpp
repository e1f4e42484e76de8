// The command line: verbs, help, usage errors and the options every verb shares.

#include <gtest/gtest.h>

#include "PagerctlTest.h"

namespace pager::testing {
namespace {

using CommandLineTest = PagerctlTest;

TEST_F(CommandLineTest, HelpListsTheVerbsAndCommonOptions) {
  const PagerctlRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"show", "build", "dump", "diff", "--simulator [=FLASH]", "--codepage", "-q"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

TEST_F(CommandLineTest, EveryVerbHasHelp) {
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
        "--count", "--address", "--serial", "--force", "next: address=A serial=S"}}};
  for (const auto& [verb, words] : verbs) {
    const PagerctlRun help = run({verb, "--help"});
    EXPECT_EQ(help.status, 0) << verb;
    for (const std::string& word : words)
      EXPECT_NE(help.out.find(word), std::string::npos) << verb << " " << word;
    EXPECT_NE(help.out.find("--codepage NAME"), std::string::npos) << verb << " names the common options";
  }
}

struct Usage {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const Usage& c, std::ostream* out) { *out << c.name; }

class UsageErrorTest : public PagerctlTest, public ::testing::WithParamInterface<Usage> {};

TEST_P(UsageErrorTest, IsOneLineAndExitStatusTwo) {
  const PagerctlRun result = run(GetParam().arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.err.starts_with("pagerctl: ")) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLines, UsageErrorTest,
                         ::testing::Values(Usage{"NoVerb", {}}, Usage{"UnknownVerb", {"frobnicate"}},
                                           Usage{"UnknownOption", {"show", "@x.sav", "--colour"}},
                                           Usage{"MissingImage", {"show"}},
                                           Usage{"ExtraArgument", {"dump", "@a.sav", "@b.sav"}},
                                           Usage{"BadTextForm", {"show", "@x.sav", "--text", "base64"}},
                                           Usage{"BuildWithoutOutput", {"build", "@doc.json"}},
                                           Usage{"DiffOfOneImage", {"diff", "@a.sav"}},
                                           Usage{"CodePageWithoutName", {"show", "@x.sav", "--codepage"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, CommonOptionsWorkBeforeAndAfterTheVerb) {
  writeText("doc.json", R"({"function": {"language": 2, "logoText": "Ünïcode"}})");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav", "--codepage", "CP1252"}).status, 0);
  const PagerctlRun before = run({"--codepage", "CP1252", "-q", "show", "@out.sav"});
  const PagerctlRun after = run({"show", "@out.sav", "-q", "--codepage", "CP1252"});
  const PagerctlRun between = run({"show", "--codepage=CP1252", "@out.sav", "--simulator"});
  EXPECT_EQ(before.status, 0) << before.err;
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(between.status, 0) << between.err;
  EXPECT_NE(before.out.find("\"logoText\": \"Ünïcode             \""), std::string::npos);
  EXPECT_EQ(after.out, before.out);
  EXPECT_EQ(between.out, before.out);
}

TEST_F(CommandLineTest, SimulatorTakesItsFlashFileOnlyAfterAnEqualsSign) {
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav"}).status, 0);
  EXPECT_EQ(run({"--simulator", "dump", "@out.sav"}).status, 0);
  EXPECT_EQ(run({"--simulator=" + path("flash.bin"), "dump", "@out.sav"}).status, 0);
  EXPECT_EQ(run({"dump", "--simulator", "@out.sav"}).status, 0);
}

TEST_F(CommandLineTest, UnknownCodePageIsBadInputForShow) {
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav"}).status, 0);
  const PagerctlRun shown = run({"show", "@out.sav", "--codepage", "NO-SUCH-PAGE"});
  EXPECT_EQ(shown.status, 2);
  EXPECT_EQ(shown.err, "pagerctl: --codepage: unknown code page \"NO-SUCH-PAGE\"\n");
  EXPECT_EQ(shown.out, "");
}

}  // namespace
}  // namespace pager::testing
