/*
 * Carries a test page from the chosen options to one output and reports the outcome as a PageSent.
 * sendTestPage encodes the pages, renders them as samples, starts the receiver if one is asked
 * for, and hands over to sendTo, which picks the WAV writer, the sound output or the TAP session.
 * A step that fails returns its message at once, so the later steps run only on input that passed
 * the earlier ones. The text helpers word the result for the user and the log; nothing here keeps
 * state between calls.
 */
#include "paging/TestPageSend.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "paging/AudioPlayer.h"
#include "paging/PocsagTransmission.h"
#include "paging/ReceiveCheck.h"
#include "paging/TapPassword.h"
#include "paging/TapSession.h"
#include "paging/WavFile.h"

namespace pager {

namespace {

PageSent sendPlayed(const std::vector<std::int16_t>& samples, int sampleRate) {
  const PlayResult played = playAudio(samples, sampleRate);
  // The third value is linkFailed: a playback fault is put down to the sound output, not to the
  // input.
  if (!played.ok) return {false, played.message, true};
  return {true, audioSentText("default audio output", samples.size(), sampleRate)};
}

// The page's texts to the terminal, each to its address as the pager ID; the terminal's own
// record of the pager decides the tone and the rate it sends it with.
PageSent sendTap(const PageOutputOptions& options, const TestPage& page) {
  const TapPasswordResult password = tapPassword(options.tapPasswordFile);
  // linkFailed stays false here, since an unusable password is a fault of the input and no session
  // has been opened yet.
  if (!password.ok) return {false, password.message};
  TapSettings settings;
  settings.port = *options.tap;
  settings.serial = {options.tapBaud,
                     options.tapEightBits ? SerialFraming::eightNoneOne : SerialFraming::sevenEvenOne};
  settings.password = password.password;
  // Seconds convert to milliseconds by themselves, so 10 becomes 10000 ms. The wait for the prompt
  // keeps its default.
  settings.timeouts.response = std::chrono::seconds(options.tapTimeout);
  std::vector<TapPage> pages;
  // One TAP page for each tone, so an address with tones A and D goes to the terminal twice.
  // Neither the tone nor the kind travels with it.
  for (const PocsagPage& each : page.pages) pages.push_back({std::to_string(each.address), each.text});
  const TapResult result = sendTapPages(settings, pages);
  // ok asks for every page to be accepted, so one refusal among three pages makes the whole send a
  // failure, even if the other two were taken.
  if (!result.ok) return {false, result.message, true};
  return {true, "TAP terminal on " + settings.port + ": " + std::to_string(pages.size()) +
                    (pages.size() == 1 ? " page" : " pages") + " accepted"};
}

PageSent sendTo(PageOutputKind kind, const PageOutputOptions& options, const TestPage& page,
                const std::vector<std::int16_t>& samples, const WavWriter& writeWav) {
  switch (kind) {
    case PageOutputKind::wav:
      return writeWav(samples, options.sampleRate);
    case PageOutputKind::play:
      return sendPlayed(samples, options.sampleRate);
    case PageOutputKind::tap:
      return sendTap(options, page);
  }
  // Reached only with a value outside the enum; the cases above all return.
  return {false, "no output chosen"};
}

// "address 1234567 (A, D), 8 (B) at 1200 bit/s, normal polarity".
std::string pagedAddresses(const TestPage& page) {
  // Groups the tones by address, comparing each page only with the last group, so the pages of one
  // address must stand next to each other. Pages 1234567 A, 1234567 D and 8 B become two groups,
  // "A, D" and "B".
  std::vector<std::pair<std::uint32_t, std::string>> addresses;
  for (const PocsagPage& each : page.pages) {
    if (addresses.empty() || addresses.back().first != each.address) addresses.push_back({each.address, ""});
    // Taken after the push_back, which may move the strings to new memory and leave an earlier
    // reference dangling.
    std::string& tones = addresses.back().second;
    tones += (tones.empty() ? "" : ", ") + std::string(1, functionLetter(each.function));
  }
  std::string text = addresses.size() == 1 ? "address " : "addresses ";
  for (std::size_t at = 0; at < addresses.size(); ++at)
    text += (at == 0 ? "" : ", ") + std::to_string(addresses[at].first) + " (" + addresses[at].second + ")";
  return text + " at " + std::to_string(page.bitRate) + " bit/s, " +
         (page.polarity == Polarity::inverted ? "inverted" : "normal") + " polarity";
}

}  // namespace

std::string audioSentText(const std::string& destination, std::size_t samples, int sampleRate) {
  char text[64];
  // The cast comes before the division, so 76800 samples at 48000 Hz read 1.6 s and not 1 s.
  std::snprintf(text, sizeof text, ": %.1f s of audio at %d Hz", static_cast<double>(samples) / sampleRate,
                sampleRate);
  return destination + text;
}

// The order of the tests is the precedence when several outputs are set: the WAV file before
// playing, playing before TAP.
std::optional<PageOutputKind> chosenPageOutput(const PageOutputOptions& options) {
  if (options.wav) return PageOutputKind::wav;
  if (options.play) return PageOutputKind::play;
  if (options.tap) return PageOutputKind::tap;
  return std::nullopt;
}

// ok and message are left behind, so the caller must have checked pages.ok before it calls this.
TestPage testPageOf(const TestPagesResult& pages) {
  return {pages.pages, pages.bitRate, pages.polarity, pages.frequency};
}

WavWriter wavFileWriter(const std::string& path) {
  // The path is captured by value because the writer may be called after the argument is gone.
  return [path](const std::vector<std::int16_t>& samples, int sampleRate) -> PageSent {
    const FileResult written = writeWav(path, samples, sampleRate);
    if (!written.ok) return {false, written.message};
    return {true, audioSentText(path, samples.size(), sampleRate)};
  };
}

PageSent sendTestPage(const PageOutputOptions& options, const TestPage& page, const WavWriter& writeWav) {
  const std::optional<PageOutputKind> kind = chosenPageOutput(options);
  if (!kind) return {false, "no output chosen"};
  // Encoding and rendering happen for each kind of output. A page that cannot be encoded, or an
  // audio format with a problem, is therefore refused before a TAP session too.
  const TransmissionResult sent = encodeTransmission(page.pages);
  if (!sent.ok) return {false, sent.message};
  const AudioFormat format{page.bitRate, options.sampleRate, options.level, page.polarity};
  if (const std::string problem = audioFormatProblem(format); !problem.empty()) return {false, problem};
  const std::vector<std::int16_t> samples = pageAudio(sent.transmission.bits(), format);
  // The receiver listens from before the page goes out.
  std::unique_ptr<ReceiveCheck> check;
  if (options.receive) {
    ReceiveSettings receive{*options.receive, options.receiveSampleRate,
                            std::chrono::seconds(options.listenSeconds)};
    std::string error;
    check = ReceiveCheck::start(receive, page.frequency, error);
    // Without a running receiver the check could prove nothing, so the page is held back rather
    // than sent unheard.
    if (!check) return {false, "nothing sent: " + error};
  }
  PageSent result = sendTo(*kind, options, page, samples, writeWav);
  // After a failed send there is nothing to wait for. Without a receiver, heard keeps its default
  // of true and receiveLines stays empty.
  if (!result.ok || !check) return result;
  const ReceiveReport report = check->await(page.pages);
  // A page that was sent but not heard leaves ok true, so callers have to look at heard as well.
  result.heard = report.allHeard;
  result.receiveLines = report.lines;
  return result;
}

std::string pageLine(const PocsagPage& page) {
  std::string line = "address " + std::to_string(page.address) + " tone " + functionLetter(page.function) +
                     ", " + pageKindName(page.kind);
  if (page.kind != PageKind::toneOnly) line += ": \"" + page.text + "\"";
  return line;
}

std::string testPageFile(const std::string& folder, const PagerSettings& settings) {
  const std::string& serial = settings.function.serialNumber;
  // The fallback takes the first address slot whether or not it is enabled; with 1234567 there the
  // file is address-1234567.wav.
  const std::string name = serial.empty() ? "address-" + std::to_string(settings.address.address[0]) : serial;
  return (std::filesystem::path(folder) / (name + ".wav")).string();
}

std::string testPageRecordText(const PageOutputOptions& options, const TestPage& page,
                               const std::string& file) {
  std::string destination = file;
  if (options.tap)
    destination = "TAP terminal on " + *options.tap;
  else if (options.play)
    destination = "the default audio output";
  return "test page sent to " + pagedAddresses(page) + ": " + destination;
}

}  // namespace pager
