/*
 * Gathers a terminal's reply byte by byte and cuts it into lines at CR. answerOf sorts each line:
 * an answer ends the reading, while text is kept for later messages and read past. One deadline
 * covers the whole reply, however many texts come first.
 */
#include "paging/TapResponse.h"

#include <algorithm>
#include <optional>

#include "paging/TapBlocks.h"

namespace pager {
namespace {

bool isText(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Nothing means text or an empty line, so reading goes on. The go-ahead must be the whole line;
// the other answers need only begin it.
std::optional<TapVerdict> answerOf(const std::string& line) {
  if (line == std::string{kTapEsc, '[', 'p'}) return TapVerdict::goAhead;
  if (line.starts_with(std::string{kTapEsc, kTapEot})) return TapVerdict::disconnect;
  if (line.empty()) return std::nullopt;
  switch (line.front()) {
    case kTapAck:
      return TapVerdict::ack;
    case kTapNak:
      return TapVerdict::nak;
    case kTapRs:
      return TapVerdict::refused;
    default:
      break;
  }
  if (isText(line)) return std::nullopt;
  return TapVerdict::garbled;
}

}  // namespace

TapResponse readTapResponse(SerialPort& port, std::chrono::steady_clock::time_point deadline) {
  TapResponse response;
  std::string line;
  for (;;) {
    char byte = 0;
    const SerialRead read = port.read(byte, deadline, response.portError);
    // The verdict still has its initial timedOut; texts already complete are returned, an
    // unfinished line is not.
    if (read == SerialRead::timedOut) return response;
    if (read == SerialRead::failed) {
      response.verdict = TapVerdict::failed;
      return response;
    }
    // Dropped so that after CR LF the next line does not begin with LF and hide its control code.
    if (byte == '\n') continue;
    if (byte != kTapCr) {
      line += byte;
      continue;
    }
    if (const std::optional<TapVerdict> answer = answerOf(line)) {
      response.verdict = *answer;
      return response;
    }
    if (!line.empty()) response.texts.push_back(line);
    line.clear();
  }
}

std::string tapTexts(const std::vector<std::string>& texts) {
  std::string phrase;
  for (const std::string& text : texts) {
    if (!phrase.empty()) phrase += "; ";
    phrase += '"' + text + '"';
  }
  return phrase;
}

}  // namespace pager
