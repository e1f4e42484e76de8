#pragma once
// Where pagerctl sends a test page, chosen once per run by its options, and the options that
// choose it; `page` and `write --test-page` share them. Today's output: the page's audio as a WAV
// file, for a transmitter's modulation input through a sound card.

#include <optional>
#include <string>
#include <vector>

#include "paging/PageAudio.h"
#include "paging/PocsagPage.h"

namespace CLI {
class App;
}

namespace pager::cli {

enum class PageOutputKind { wav };

struct PageOutputOptions {
  std::optional<std::string> wav;  // -o: a file, "-" for standard output (page), a folder (write)
  int sampleRate = 48000;
  double level = 0.5;
};

// Adds -o (with `wavHelp`, its value shown as `wavName`), --sample-rate and --level to `command`.
void addPageOutputOptions(CLI::App& command, PageOutputOptions& options, const std::string& wavHelp,
                          const std::string& wavName);

// The output the options choose; nothing when they choose none.
std::optional<PageOutputKind> chosenPageOutput(const PageOutputOptions& options);

// What the page is: its pages in the order they are sent, at one bit rate and polarity.
struct TestPage {
  std::vector<PocsagPage> pages;
  int bitRate = 1200;
  Polarity polarity = Polarity::normal;
};

struct PageSent {
  bool ok = false;
  // On success, where it went and how long it takes to send: "page.wav: 1.6 s of audio at 48000
  // Hz"; on a fault, the one line that says why, naming the file or the page.
  std::string message;
};

// Sends `page` to the output the options choose; `wavPath` is the file the WAV output writes.
PageSent sendTestPage(const PageOutputOptions& options, const TestPage& page, const std::string& wavPath);

// "address 1234567 tone A, alphanumeric: \"TEST 1234567 0000012345 14:05\"".
std::string pageLine(const PocsagPage& page);

}  // namespace pager::cli
