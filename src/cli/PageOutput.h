#pragma once
// Where pagerctl sends a test page, chosen once per run by its options, and the options that
// choose it; `page` and `write --test-page` share them. The outputs: the page's audio as a WAV
// file or played at once on the default audio output, for a transmitter's modulation input
// through a sound card, or the page's texts to a paging terminal over TAP. With any of the two
// that send the page on air, a receiver command can listen for it (the receive check).

#include <optional>
#include <string>
#include <vector>

#include "paging/PageAudio.h"
#include "paging/PocsagPage.h"

namespace CLI {
class App;
}

namespace pager::cli {

enum class PageOutputKind { wav, play, tap };

struct PageOutputOptions {
  std::optional<std::string> wav;  // -o: a file, "-" for standard output (page), a folder (write)
  bool play = false;               // --play: on the default audio output
  std::optional<std::string> tap;  // --tap: the serial port of a paging terminal
  std::string tapPasswordFile;     // --tap-password-file; without it, PAGERPROG_TAP_PASSWORD
  int tapBaud = 1200;
  bool tapEightBits = false;           // --tap-8n1 instead of 7E1
  int tapTimeout = 10;                 // --tap-timeout: seconds for each answer of the terminal
  std::optional<std::string> receive;  // --receive: the receiver command
  int receiveSampleRate = 22050;       // --receive-rate: of the command's audio
  int listenSeconds = 15;              // --listen: after the page went out
  int sampleRate = 48000;
  double level = 0.5;
};

// Adds -o (with `wavHelp`, its value shown as `wavName`), --play, --tap and its options,
// --sample-rate, --level and the receive check's options to `command`.
void addPageOutputOptions(CLI::App& command, PageOutputOptions& options, const std::string& wavHelp,
                          const std::string& wavName);

// The output the options choose; nothing when they choose none.
std::optional<PageOutputKind> chosenPageOutput(const PageOutputOptions& options);

// What the page is: its pages in the order they are sent, at one bit rate and polarity.
struct TestPage {
  std::vector<PocsagPage> pages;
  int bitRate = 1200;
  Polarity polarity = Polarity::normal;
  std::string frequency{};  // the image's receive frequency, "ddd.dddd" MHz; "" for none
};

struct PageSent {
  bool ok = false;
  // On success, where it went and how long it takes to send: "page.wav: 1.6 s of audio at 48000
  // Hz"; on a fault, the one line that says why, naming the file or the page.
  std::string message;
  // On a fault: true when the sound server or the paging terminal failed, not the input.
  bool linkFailed = false;
  // With --receive: whether the receiver heard every page, and one line for each.
  bool heard = true;
  std::vector<std::string> receiveLines{};
};

// Sends `page` to the output the options choose; `wavPath` is the file the WAV output writes.
PageSent sendTestPage(const PageOutputOptions& options, const TestPage& page, const std::string& wavPath);

// "address 1234567 tone A, alphanumeric: \"TEST 1234567 0000012345 14:05\"".
std::string pageLine(const PocsagPage& page);

}  // namespace pager::cli
