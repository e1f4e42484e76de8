#pragma once
// Pages sent to a paging terminal or an on-site transmitter over TAP: log on, one transaction per
// page, log off. Every wait has its time-out; every failure is one message that names the port and
// what the terminal said or did not say. The password never appears in a message.

#include <chrono>
#include <string>
#include <vector>

#include "paging/SerialPort.h"

namespace pager {

// How often the protocol tries: carriage returns for the "ID=" prompt, log-ons, and sendings of a
// block the terminal answers with NAK.
inline constexpr int kTapTries = 3;

struct TapTimeouts {
  std::chrono::milliseconds prompt{2000};     // for "ID=" after each carriage return
  std::chrono::milliseconds response{10000};  // for the answer to a log-on, a block or the log-off
};

struct TapSettings {
  std::string port;
  SerialSettings serial;
  std::string password;  // at most 6 characters; empty where the terminal asks for none
  TapTimeouts timeouts;
};

struct TapPage {
  std::string pagerId;
  std::string text;
};

struct TapPageOutcome {
  bool accepted = false;
  std::string refusal;  // why the terminal refused the page, in its words
};

struct TapResult {
  bool ok = false;      // every page accepted and the session ended as the protocol asks
  std::string message;  // on failure: the one failure that ended the session, or the first refusal
  std::vector<TapPageOutcome> pages;  // one for each page the session got to
};

// Why `password` cannot log on to a TAP terminal, or empty when it can.
std::string tapPasswordProblem(const std::string& password);

TapResult sendTapPages(const TapSettings& settings, const std::vector<TapPage>& pages);

}  // namespace pager
