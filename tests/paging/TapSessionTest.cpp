/*
 * Drives the TAP sender against a simulated terminal on a serial port and checks the blocks it
 * sends, its retries and its messages. tapBlocks and tapChecksum are tested alone first, then
 * sendTapPages runs whole sessions: prompt, log-on, blocks page by page, log-off. A TerminalScript
 * sets how the terminal answers at each stage, and the terminal records the blocks and passwords
 * it received. The session table varies one answer at a time, with short timeouts where the
 * terminal stays silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paging/TapBlocks.h"
#include "paging/TapSession.h"
#include "support/TapTerminal.h"

namespace pager {
namespace {

using test::TapTerminal;
using test::TerminalScript;
using namespace std::chrono_literals;

const std::string kPassword = "S3CRET";

// Waits long enough for any answer of the simulated terminal on a busy machine; a test of its
// silence waits a little.
TapSettings settingsFor(const TapTerminal& terminal, bool silent = false) {
  TapSettings settings;
  settings.port = terminal.port();
  settings.password = kPassword;
  // The first time is the wait for the prompt after each carriage return, the second the wait for
  // any other answer. The silent cases expect them in their messages as "0.2 s each" and "within
  // 0.3 s", so the numbers must change together.
  settings.timeouts = silent ? TapTimeouts{200ms, 300ms} : TapTimeouts{5s, 5s};
  return settings;
}

// Each block as the terminal received it ends in the checksum of what comes before it.
void expectValidBlocks(const std::vector<std::string>& blocks) {
  for (const std::string& block : blocks) {
    // Six characters are the frame alone: the opening STX, the closing ETX or US, three of
    // checksum and a carriage return. A failed assertion leaves only this helper, and the calling
    // test goes on.
    ASSERT_GE(block.size(), 6u);
    ASSERT_LE(block.size(), kTapBlockLimit);
    // The last four characters are the checksum and the carriage return, which the sum does not
    // cover.
    const std::string body = block.substr(0, block.size() - 4);
    EXPECT_EQ(block.substr(block.size() - 4, 3), tapChecksum(body)) << block;
  }
}

TEST(TapChecksum, IsTheSevenBitSumAsThreeCharacters) {
  // The sum is 2 + 150 for "123" + 13 + 198 for "ABC" + 13 + 3 = 379, or 17B in hexadecimal. Each
  // digit is added to '0', so B becomes ';'. The literal is split after \x02 because the digits
  // that follow would otherwise be read as part of the escape.
  EXPECT_EQ(tapChecksum("\x02"
                        "123\rABC\r\x03"),
            "17;");
  EXPECT_EQ(tapBlocks("123", "ABC"), std::vector<std::string>{"\x02"
                                                              "123\rABC\r\x03"
                                                              "17;\r"});
  // The eighth bit of a character does not count.
  EXPECT_EQ(tapChecksum("\x82"), tapChecksum("\x02"));
}

TEST(TapBlocks, SplitALongMessageWithoutBreakingAnEscapedCharacter) {
  std::string message;
  // Every 97th character is a newline, seven in all, and each takes two characters once escaped.
  // With the pager number, its carriage return and the closing one, 616 characters must be
  // carried, which takes three blocks.
  for (int i = 0; i < 600; ++i) message += i % 97 == 0 ? '\n' : static_cast<char>('A' + i % 26);
  const std::vector<std::string> blocks = tapBlocks("1234567", message);
  ASSERT_EQ(blocks.size(), 3u);
  expectValidBlocks(blocks);
  std::string carried;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::string& block = blocks[i];
    // The fifth character from the end stands just before the checksum: ETX closes the page's last
    // block, US tells the terminal that more follows.
    EXPECT_EQ(block[block.size() - 5], i + 1 == blocks.size() ? kTapEtx : kTapUs);
    // Dropping the STX in front and the five closing characters leaves what the block carries, so
    // the joined pieces must give back the whole page.
    carried += block.substr(1, block.size() - 6);
  }
  std::string expected = "1234567\r";
  // A control character travels as SUB and the character 64 places higher, so newline, 10, becomes
  // 'J', 74.
  for (const char c : message) expected += c == '\n' ? std::string{kTapSub, 'J'} : std::string(1, c);
  EXPECT_EQ(carried, expected + "\r");
}

struct SessionCase {
  const char* name;
  TerminalScript script;
  bool ok;
  // One entry for each page that got a final answer. It is empty when the session broke off before
  // that.
  std::vector<bool> accepted;
  // Counts sendings, so a block sent again counts again.
  std::size_t blocksReceived;
  const char* message;  // a part of the one failure message
  bool silent = false;  // the terminal says nothing at some point: the session waits it out
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SessionCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

class TapSessionCases : public testing::TestWithParam<SessionCase> {};

TEST_P(TapSessionCases, EndAsTheTerminalAnswers) {
  const SessionCase& c = GetParam();
  TapTerminal terminal(c.script);
  // Both pages are short enough for one block each, so a session without repeats sends two blocks.
  const TapResult result =
      sendTapPages(settingsFor(terminal, c.silent), {{"1234567", "TEST 1234567"}, {"7654321", "SECOND"}});
  EXPECT_EQ(result.ok, c.ok) << result.message;
  std::vector<bool> accepted;
  for (const TapPageOutcome& page : result.pages) accepted.push_back(page.accepted);
  EXPECT_EQ(accepted, c.accepted);
  EXPECT_EQ(terminal.blocks().size(), c.blocksReceived);
  expectValidBlocks(terminal.blocks());
  // Cases that succeed have an empty part here, which is found in any message.
  EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
  if (!c.ok) {
    EXPECT_NE(result.message.find(terminal.port()), std::string::npos) << result.message;
  }
  // The password must not leak into a message, whether the session succeeds or fails.
  EXPECT_EQ(result.message.find(kPassword), std::string::npos) << result.message;
}

// The answers are used up in order, one for each block received. After the last the terminal
// accepts, so a single NAK costs one repeat. An empty answer is silence.
TerminalScript answering(std::vector<std::string> blockAnswers) {
  TerminalScript script;
  script.blockAnswers = std::move(blockAnswers);
  return script;
}

TerminalScript loggingOnWith(std::string answer) {
  TerminalScript script;
  script.logOnAnswer = std::move(answer);
  return script;
}

TerminalScript silentAtPrompt() {
  TerminalScript script;
  script.prompts = false;
  return script;
}

// An empty answer makes the terminal say nothing to the log-off.
TerminalScript silentAtLogOff() {
  TerminalScript script;
  script.logOffAnswer.clear();
  return script;
}

const std::string kRefused = "\x1e\r";
// No answer the protocol knows. The session treats it like a NAK and sends the block again.
const std::string kGarbled = "\x01\xff\x7f\r";

// Three NAKs use up the sendings of block 1, so the second page is never tried. A record separator
// refuses one page for good: its block is not repeated, the next page is still sent, and the
// session as a whole fails. Silence or a disconnect at a block ends the session at once, without a
// repeat. A missing answer to the log-off also fails the session, though both pages keep their
// acceptance. The names become parts of test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Terminal, TapSessionCases,
    testing::Values(SessionCase{"Ack", {}, true, {true, true}, 2, ""},
                    SessionCase{"NakThenAck", answering({test::kNak}), true, {true, true}, 3, ""},
                    SessionCase{"GarbledThenAck", answering({kGarbled}), true, {true, true}, 3, ""},
                    SessionCase{"NakThreeTimes",
                                answering({test::kNak, test::kNak, test::kNak}),
                                false,
                                {},
                                3,
                                "block 1 of the page to 1234567 was not accepted after 3 sendings"},
                    SessionCase{"RecordSeparator",
                                answering({"510 Invalid pager ID\r" + kRefused}),
                                false,
                                {false, true},
                                2,
                                "the page to 1234567 was refused: \"510 Invalid pager ID\""},
                    SessionCase{"SilenceAfterABlock",
                                answering({""}),
                                false,
                                {},
                                1,
                                "no answer to block 1 of the page to 1234567 within 0.3 s",
                                true},
                    SessionCase{"DisconnectAtABlock",
                                answering({"\x1b\x04\r"}),
                                false,
                                {},
                                1,
                                "the terminal ended the session at block 1 of the page to 1234567"},
                    SessionCase{"LogOnRefused",
                                loggingOnWith("502 Invalid password\r\x1b\x04\r"),
                                false,
                                {},
                                0,
                                "the log-on was refused (it said \"502 Invalid password\")"},
                    SessionCase{"LogOnNeverAccepted",
                                loggingOnWith(test::kNak),
                                false,
                                {},
                                0,
                                "the log-on was not accepted after 3 tries"},
                    SessionCase{"NoGoAhead",
                                loggingOnWith("\x06\r"),
                                false,
                                {},
                                0,
                                "no answer to the log-on, waiting for its go-ahead (ESC [ p) within 0.3 s",
                                true},
                    SessionCase{"NoPrompt",
                                silentAtPrompt(),
                                false,
                                {},
                                0,
                                "no \"ID=\" prompt after 3 carriage returns, 0.2 s each",
                                true},
                    SessionCase{"NoGoodbye",
                                silentAtLogOff(),
                                false,
                                {true, true},
                                2,
                                "no answer to the log-off within 0.3 s",
                                true}),
    [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

TEST(TapSession, LogsOnWithThePasswordAndOff) {
  TapTerminal terminal({});
  const TapResult result = sendTapPages(settingsFor(terminal), {{"1234567", std::string(400, 'X')}});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(terminal.passwords(), std::vector<std::string>{kPassword});
  // The text is long enough to be split, so this also shows that the blocks arrive complete and in
  // order.
  EXPECT_EQ(terminal.blocks(), tapBlocks("1234567", std::string(400, 'X')));
  EXPECT_TRUE(terminal.loggedOff());
}

TEST(TapSession, RefusesWhatCannotLogOnBeforeTheLine) {
  TapSettings settings;
  settings.port = "/nonexistent/tty";
  // An empty password passes the check, so the missing port is the first thing to fail.
  EXPECT_EQ(sendTapPages(settings, {}).message,
            "serial port /nonexistent/tty: opening failed: No such file or directory");
  settings.password = "TOOLONG1";
  // The port is still missing, yet the password is what gets reported: it is checked before the
  // port is opened.
  EXPECT_EQ(sendTapPages(settings, {}).message,
            "TAP terminal on /nonexistent/tty: a TAP password has at most 6 characters");
}

}  // namespace
}  // namespace pager
