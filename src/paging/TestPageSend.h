#pragma once
// Where a test page goes, chosen once by a face (pagerctl's options, the window's choice), and the
// sending itself, which both faces share. The outputs: the page's audio as a WAV file or played at
// once on the default audio output, for a transmitter's modulation input through a sound card, or
// the page's texts to a paging terminal over TAP. With any of the two that send the page on air, a
// receiver command can listen for it (the receive check).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/PagerSettings.h"
#include "paging/PageAudio.h"
#include "paging/PocsagPage.h"
#include "paging/TestPages.h"

namespace pager {

enum class PageOutputKind { wav, play, tap };

struct PageOutputOptions {
  std::optional<std::string> wav;  // a file, or (pagerctl) "-" for standard output or a folder
  bool play = false;               // on the default audio output
  std::optional<std::string> tap;  // the serial port of a paging terminal
  std::string tapPasswordFile;     // without one, PAGERPROG_TAP_PASSWORD
  int tapBaud = 1200;
  bool tapEightBits = false;           // 8N1 instead of 7E1
  int tapTimeout = 10;                 // seconds for each answer of the terminal
  std::optional<std::string> receive;  // the receiver command
  int receiveSampleRate = 22050;       // of the command's audio
  int listenSeconds = 15;              // after the page went out
  int sampleRate = 48000;
  double level = 0.5;
};

// The output the options choose; nothing when they choose none.
std::optional<PageOutputKind> chosenPageOutput(const PageOutputOptions& options);

// What the page is: its pages in the order they are sent, at one bit rate and polarity.
struct TestPage {
  std::vector<PocsagPage> pages;
  int bitRate = 1200;
  Polarity polarity = Polarity::normal;
  std::string frequency{};  // the image's receive frequency, "ddd.dddd" MHz; "" for none
};

// The page of a pager's settings, as testPagesOf found it.
TestPage testPageOf(const TestPagesResult& pages);

struct PageSent {
  bool ok = false;
  // On success, where it went and how long it takes to send: "page.wav: 1.6 s of audio at 48000
  // Hz"; on a fault, the one line that says why, naming the file or the page.
  std::string message;
  // On a fault: true when the sound server or the paging terminal failed, not the input.
  bool linkFailed = false;
  // With a receiver command: whether the receiver heard every page, and one line for each.
  bool heard = true;
  std::vector<std::string> receiveLines{};
};

// Writes the WAV output's audio, its samples at their rate, and says where it went or why not.
using WavWriter = std::function<PageSent(const std::vector<std::int16_t>& samples, int sampleRate)>;

// "page.wav: 1.6 s of audio at 48000 Hz", of `samples` sent to `destination`.
std::string audioSentText(const std::string& destination, std::size_t samples, int sampleRate);

// The WAV writer of the file `path`.
WavWriter wavFileWriter(const std::string& path);

// Sends `page` to the output the options choose; the WAV output through `writeWav`.
PageSent sendTestPage(const PageOutputOptions& options, const TestPage& page, const WavWriter& writeWav);

// "address 1234567 tone A, alphanumeric: \"TEST 1234567 0000012345 14:05\"".
std::string pageLine(const PocsagPage& page);

// The WAV file of the test page of a pager with `settings` in `folder`: <serial number>.wav,
// address-<address 1>.wav without one.
std::string testPageFile(const std::string& folder, const PagerSettings& settings);

// What the log's PAGE record says of `page` sent to the output the options choose, the WAV output
// to `file`: "test page sent to address 1234567 (A, D) at 1200 bit/s, normal polarity: DIR/x.wav".
std::string testPageRecordText(const PageOutputOptions& options, const TestPage& page,
                               const std::string& file);

}  // namespace pager
