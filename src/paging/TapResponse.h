#pragma once
// What a TAP terminal answers: lines ended by CR, any number of texts (the terminal's words, such
// as "211 Page sent") and then one line whose control code is the answer.

#include <chrono>
#include <string>
#include <vector>

#include "paging/SerialPort.h"

namespace pager {

enum class TapVerdict {
  ack,         // accepted
  nak,         // not understood: send it again
  refused,     // RS: this transaction is given up, the session goes on
  disconnect,  // ESC EOT: the terminal ends the session
  goAhead,     // ESC [ p: the terminal takes pages
  garbled,     // a line that is neither text nor an answer
  timedOut,
  failed,  // the port failed; the reason is in `portError`
};

struct TapResponse {
  TapVerdict verdict = TapVerdict::timedOut;
  std::vector<std::string> texts;
  std::string portError;
};

// Reads lines from `port` until an answer, or until `deadline`.
TapResponse readTapResponse(SerialPort& port, std::chrono::steady_clock::time_point deadline);

// The terminal's texts as one quoted phrase ("211 Page sent"; "..."), or empty when it said none.
std::string tapTexts(const std::vector<std::string>& texts);

}  // namespace pager
