// The facts of a pager that holds an identity, in the window's language: pagerctl's English words
// in the English window, Chinese ones in the Chinese window, never the two in one box.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/DuplicateQuestion.h"
#include "app/HolderWords.h"
#include "line/HolderText.h"

namespace pager {
namespace {

// The identity each case asks about. A holder is described by the parts it shares with this one:
// {1234567, "0000000101"} matches by address 1 alone, {7, "0000000042"} by serial number alone.
const Identity kAsked{1234567, "0000000042"};

LogRecord earlierWrite(const char* source) {
  LogRecord earlier;
  earlier.time = "2026-12-18T04:13:36Z";
  earlier.user = "root";
  earlier.host = "vm";
  // An empty source leaves the closing "from ..." out of the expected sentence.
  earlier.source = source;
  return earlier;
}

// Without a record the expected text for a written holder names no time, user or host.
IdentityHolder holder(IdentityHolder::State state, const Identity& identity,
                      std::optional<LogRecord> record) {
  IdentityHolder made;
  made.state = state;
  made.identity = identity;
  made.record = std::move(record);
  made.station = "bench-3 1-2";
  // Differs from the record's 04:13:36, so a sentence that took the wrong time fails. The reserved
  // case alone expects this time, together with the station.
  made.time = "2026-12-18T04:21:30Z";
  return made;
}

TEST(HolderWords, SayTheSameFactsInEitherLanguage) {
  using State = IdentityHolder::State;
  const struct {
    const char* name;
    IdentityHolder holder;
    // When true, a written or spoiled holder is "another pager" instead of "a pager". The reserved
    // case passes true as well and still expects "a pager".
    bool toldApart;
    const char* english;
    const char* chinese;
  } cases[] = {
      {"address 1 of a pager that cannot be told apart",
       holder(State::written, {1234567, "0000000101"}, earlierWrite("")), false,
       "address 1 1234567 was written into a pager on 2026-12-18T04:13:36Z by root on vm",
       "地址1 1234567于2026-12-18T04:13:36Z由root在vm写入一台寻呼机"},
      {"both parts, from a file", holder(State::written, kAsked, earlierWrite("orders.csv row 3")), true,
       "address 1 1234567 and serial number 0000000042 were written into another pager on "
       "2026-12-18T04:13:36Z by root on vm, from orders.csv row 3",
       "地址1 1234567和序列号0000000042于2026-12-18T04:13:36Z由root在vm写入另一台寻呼机，来自orders.csv row "
       "3"},
      {"another pager told apart by its serial number",
       holder(State::spoiled, {1234567, "0000000101"}, earlierWrite("")), true,
       "address 1 1234567 was half-written into another pager (serial number 0000000101) on "
       "2026-12-18T04:13:36Z by root on vm",
       "地址1 1234567于2026-12-18T04:13:36Z由root在vm部分写入另一台寻呼机（序列号0000000101）"},
      {"written, no record kept", holder(State::written, {7, "0000000042"}, std::nullopt), false,
       "serial number 0000000042 was written into a pager", "序列号0000000042已写入一台寻呼机"},
      {"being written at another station", holder(State::reserved, kAsked, std::nullopt), true,
       "address 1 1234567 and serial number 0000000042 are being written into a pager at bench-3 1-2 since "
       "2026-12-18T04:21:30Z",
       "地址1 1234567和序列号0000000042正由bench-3 1-2写入一台寻呼机，始于2026-12-18T04:21:30Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The English words are checked twice, here directly and below by way of the facts, so the two
    // routes cannot drift apart in wording.
    EXPECT_EQ(holderDescription(c.holder, kAsked, c.toldApart), c.english) << "pagerctl's words";
    const HolderFacts facts = holderFacts(c.holder, kAsked, c.toldApart);
    EXPECT_EQ(holderWords(facts, false), QString::fromUtf8(c.english));
    EXPECT_EQ(holderWords(facts, true), QString::fromUtf8(c.chinese));
  }
}

TEST(HolderWords, TheChineseDuplicateQuestionIsChineseThroughout) {
  DuplicateQuestion question;
  applyIdentity(question.turn.settings, kAsked);
  // Each holder shares one part with the asked identity: the first address 1, the second serial
  // number 0000000042 beside address 99. The expected text joins their descriptions in this order,
  // and just the second names a source.
  question.holders = {holder(IdentityHolder::State::written, {1234567, "0000000101"}, earlierWrite("")),
                      holder(IdentityHolder::State::written, {99, "0000000042"}, earlierWrite("a.sav"))};
  EXPECT_EQ(duplicateQuestion(question, true),
            "此身份已写入过寻呼机：地址1 1234567于2026-12-18T04:13:36Z由root在vm写入一台寻呼机；"
            "序列号0000000042于2026-12-18T04:13:36Z由root在vm写入一台寻呼机，来自a.sav。\n"
            "编程器上的寻呼机没有序列号，无法与那台寻呼机区分。\n仍要写入吗？");
  // The same question object is used again, so the flag alone accounts for the change of language.
  EXPECT_EQ(duplicateQuestion(question, false),
            "This identity is in a pager already: address 1 1234567 was written into a pager on "
            "2026-12-18T04:13:36Z by root on vm; serial number 0000000042 was written into a pager on "
            "2026-12-18T04:13:36Z by root on vm, from a.sav.\n"
            "The pager on the programmer holds no serial number to tell it from that one.\nWrite it anyway?");
}

}  // namespace
}  // namespace pager
