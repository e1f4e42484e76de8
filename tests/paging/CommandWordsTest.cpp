#include <gtest/gtest.h>

#include "paging/CommandWords.h"
#include "paging/ReceiveCheck.h"

namespace pager {
namespace {

using Words = std::vector<std::string>;

TEST(CommandWords, SplitAsAShellWouldWithoutExpandingAnything) {
  struct Case {
    const char* command;
    Words words;
  };
  const Case cases[] = {
      {"rtl_fm -f {frequency} -s 22050 -", {"rtl_fm", "-f", "{frequency}", "-s", "22050", "-"}},
      {"  a\t 'b c'  \"d 'e'\" f\\ g ", {"a", "b c", "d 'e'", "f g"}},
      {"x '' $HOME * `id`", {"x", "", "$HOME", "*", "`id`"}},
      {"'a\\b' \"a\\\"b\"", {"a\\b", "a\"b"}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(commandWords(c.command, error), c.words) << c.command << ": " << error;
  }
  std::string error;
  EXPECT_EQ(commandWords("rtl_fm 'open", error), std::nullopt);
  EXPECT_EQ(error, "the receiver command leaves a ' quote open");
  EXPECT_EQ(commandWords(" \t", error), std::nullopt);
  EXPECT_EQ(error, "the receiver command is empty");
}

TEST(CommandWords, PlaceholdersTakeTheirValuesInsideWords) {
  EXPECT_EQ(fillPlaceholders({"-f", "{frequency}", "rate={rate}/{rate}", "{other}"},
                             {{"frequency", "152825000"}, {"rate", "22050"}}),
            (Words{"-f", "152825000", "rate=22050/22050", "{other}"}));
}

TEST(FrequencyHertz, ReadsTheImagesMegahertz) {
  EXPECT_EQ(frequencyHertz("152.8250"), 152825000u);
  EXPECT_EQ(frequencyHertz("021.4000"), 21400000u);
  EXPECT_EQ(frequencyHertz("439"), 439000000u);
  EXPECT_EQ(frequencyHertz(""), 0u);
  EXPECT_EQ(frequencyHertz("00000000"), 0u);
  EXPECT_EQ(frequencyHertz("15x.8250"), 0u);
}

}  // namespace
}  // namespace pager
