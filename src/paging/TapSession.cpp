/*
 * Carries out one session with a paging terminal: prompt, log-on, pages, log-off. sendTapPages
 * drives a Session in that order, and the verdict of each reply decides between going on,
 * repeating and giving up. A page the terminal refuses is an outcome, and the next page is still
 * sent. A failure that ends the session leaves its reason in failure_, and the result returns with
 * the outcomes gathered so far.
 */
#include "paging/TapSession.h"

#include <algorithm>
#include <optional>

#include "paging/SecondsText.h"
#include "paging/TapBlocks.h"
#include "paging/TapResponse.h"

namespace pager {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPasswordLimit = 6;
constexpr std::string_view kPrompt = "ID=";

// " (it said \"...\")" after a failure, or nothing when the terminal said nothing.
std::string itSaid(const TapResponse& response) {
  const std::string said = tapTexts(response.texts);
  return said.empty() ? said : " (it said " + said + ")";
}

// Holds references only, so the port and the settings must outlive it. logOn must succeed before
// send, and a step that gives false or nothing has set failure_.
class Session {
 public:
  Session(SerialPort& port, const TapSettings& settings) : port_(port), settings_(settings) {}

  bool logOn();
  // The page's outcome, or nothing when the session cannot go on (failure_ says why).
  std::optional<TapPageOutcome> send(const TapPage& page);
  bool logOff();
  const std::string& failure() const { return failure_; }

 private:
  bool waitForPrompt();
  bool waitForGoAhead();
  // The response time starts afresh with each call, so it counts from the end of the write and not
  // from its start.
  TapResponse answer() { return readTapResponse(port_, Clock::now() + settings_.timeouts.response); }
  bool write(std::string_view bytes) {
    return port_.write(bytes, Clock::now() + settings_.timeouts.response, failure_);
  }
  // Returns false so that a step can set the reason and give up in one statement.
  bool fail(const std::string& what) {
    failure_ = "TAP terminal on " + settings_.port + ": " + what;
    return false;
  }
  bool failOn(const TapResponse& response, const std::string& awaited);

  SerialPort& port_;
  const TapSettings& settings_;
  std::string failure_;
};

// Turns a verdict that ends the session into failure_. A port failure passes unchanged because its
// text already names the port; the default covers verdicts such as a go-ahead in reply to a block.
bool Session::failOn(const TapResponse& response, const std::string& awaited) {
  if (response.verdict == TapVerdict::failed) {
    failure_ = response.portError;
    return false;
  }
  const std::string said = itSaid(response);
  switch (response.verdict) {
    case TapVerdict::timedOut:
      return fail("no answer to " + awaited + " within " + secondsText(settings_.timeouts.response) + said);
    case TapVerdict::disconnect:
      return fail("the terminal ended the session at " + awaited + said);
    default:
      return fail("an answer out of turn to " + awaited + said);
  }
}

// Reads single bytes instead of using readTapResponse, because the prompt is recognised without a
// CR behind it. Whatever comes before it does not matter: "HELLO ID=" passes as soon as the "="
// arrives. Each try starts with an empty `heard` and its own deadline.
bool Session::waitForPrompt() {
  for (int attempt = 0; attempt < kTapTries; ++attempt) {
    if (!write("\r")) return false;
    const auto deadline = Clock::now() + settings_.timeouts.prompt;
    std::string heard;
    char byte = 0;
    for (;;) {
      const SerialRead read = port_.read(byte, deadline, failure_);
      if (read == SerialRead::failed) return false;
      if (read == SerialRead::timedOut) break;
      heard += byte;
      if (heard.ends_with(kPrompt)) return true;
    }
  }
  return fail("no \"ID=\" prompt after " + std::to_string(kTapTries) + " carriage returns, " +
              secondsText(settings_.timeouts.prompt) + " each");
}

bool Session::waitForGoAhead() {
  const TapResponse response = answer();
  if (response.verdict == TapVerdict::goAhead) return true;
  return failOn(response, "the log-on, waiting for its go-ahead (ESC [ p)");
}

bool Session::logOn() {
  if (!waitForPrompt()) return false;
  // The password "ABC" makes ESC, "PG1ABC" and CR; an empty one leaves just "PG1" between ESC and
  // CR.
  const std::string logOn = std::string{kTapEsc} + "PG1" + settings_.password + kTapCr;
  TapResponse response;
  for (int attempt = 0; attempt < kTapTries; ++attempt) {
    if (!write(logOn)) return false;
    response = answer();
    if (response.verdict == TapVerdict::ack) return waitForGoAhead();
    // Some terminals give the go-ahead at once, without the ACK before it.
    if (response.verdict == TapVerdict::goAhead) return true;
    // Only a NAK or a garbled line is worth sending again; other verdicts leave the loop and are
    // told apart below.
    if (response.verdict != TapVerdict::nak && response.verdict != TapVerdict::garbled) break;
  }
  if (response.verdict == TapVerdict::disconnect) return fail("the log-on was refused" + itSaid(response));
  if (response.verdict == TapVerdict::nak || response.verdict == TapVerdict::garbled)
    return fail("the log-on was not accepted after " + std::to_string(kTapTries) + " tries");
  return failOn(response, "the log-on");
}

// Sends the blocks in order, each only after the ACK of the one before. The count of sendings
// starts anew for each block, so an earlier block's repeats do not use up a later one's tries.
std::optional<TapPageOutcome> Session::send(const TapPage& page) {
  const std::vector<std::string> blocks = tapBlocks(page.pagerId, page.text);
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    const std::string awaited = "block " + std::to_string(index + 1) + " of the page to " + page.pagerId;
    TapResponse response;
    int sendings = 0;
    do {
      if (!write(blocks[index])) return std::nullopt;
      response = answer();
      ++sendings;
    } while ((response.verdict == TapVerdict::nak || response.verdict == TapVerdict::garbled) &&
             sendings < kTapTries);
    if (response.verdict == TapVerdict::ack) continue;
    // The terminal has given up this transaction, so the remaining blocks are not sent; the
    // session itself stays usable for the next page.
    if (response.verdict == TapVerdict::refused) {
      const std::string said = tapTexts(response.texts);
      return TapPageOutcome{false, said.empty() ? "refused without a reason (RS)" : "refused: " + said};
    }
    // Still NAK or garbled here means the tries are used up, unlike the verdicts failOn words
    // below.
    if (response.verdict == TapVerdict::nak || response.verdict == TapVerdict::garbled) {
      fail(awaited + " was not accepted after " + std::to_string(kTapTries) + " sendings");
      return std::nullopt;
    }
    failOn(response, awaited);
    return std::nullopt;
  }
  return TapPageOutcome{true, {}};
}

bool Session::logOff() {
  if (!write(std::string{kTapEot, kTapCr})) return false;
  // Each ACK or RS read past gets a new response time; a silence, a port failure or another
  // verdict ends the loop as a failure.
  for (;;) {
    const TapResponse response = answer();
    if (response.verdict == TapVerdict::disconnect) return true;
    // The terminal may still answer the last block's texts before it says goodbye.
    if (response.verdict != TapVerdict::ack && response.verdict != TapVerdict::refused)
      return failOn(response, "the log-off");
  }
}

// Takes the result as gathered: the outcomes in `pages` stay, while the failure replaces an
// earlier refusal's message.
TapResult endWith(TapResult result, const std::string& failure) {
  result.ok = false;
  result.message = failure;
  return result;
}

}  // namespace

std::string tapPasswordProblem(const std::string& password) {
  if (password.size() > kPasswordLimit)
    return "a TAP password has at most " + std::to_string(kPasswordLimit) + " characters";
  // A CR let through here would end the log-on line early. Bytes above 0x7e fail whether char is
  // signed or not.
  if (!std::all_of(password.begin(), password.end(), [](char c) { return c > 0x20 && c < 0x7f; }))
    return "a TAP password holds only printable characters without spaces";
  return {};
}

TapResult sendTapPages(const TapSettings& settings, const std::vector<TapPage>& pages) {
  TapResult result;
  // Checked before the port is opened, so a bad password sends nothing.
  if (const std::string problem = tapPasswordProblem(settings.password); !problem.empty())
    return endWith(result, "TAP terminal on " + settings.port + ": " + problem);
  std::string error;
  std::optional<SerialPort> port = SerialPort::open(settings.port, settings.serial, error);
  if (!port) return endWith(result, error);
  Session session(*port, settings);
  if (!session.logOn()) return endWith(result, session.failure());
  for (const TapPage& page : pages) {
    std::optional<TapPageOutcome> outcome = session.send(page);
    if (!outcome) return endWith(result, session.failure());
    // Only the first refusal becomes the message; each page's own refusal is in result.pages, in
    // the order of `pages`. After an early end that list is shorter than `pages`.
    if (!outcome->accepted && result.message.empty())
      result.message =
          "TAP terminal on " + settings.port + ": the page to " + page.pagerId + " was " + outcome->refusal;
    result.pages.push_back(std::move(*outcome));
  }
  if (!session.logOff()) return endWith(result, session.failure());
  // One refused page makes the whole result not ok, even though the session ran to its end.
  result.ok = result.message.empty();
  return result;
}

}  // namespace pager
