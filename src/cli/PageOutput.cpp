/*
 * Registers the options that say where a test page goes and how it sounds, then hands the page to
 * the core's sender with a WAV writer to match. The values parsed land in the caller's
 * PageOutputOptions, which must outlive the parse, and sendTestPage reads them afterwards. Wrong
 * combinations are refused while parsing, through CLI11's needs and excludes, so the sending code
 * has no checks for them. That no output was chosen at all is not caught here; the verb has to
 * look.
 */
#include "cli/PageOutput.h"

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "cli/NumberOption.h"
#include "cli/VerbFiles.h"
#include "paging/SerialPort.h"
#include "paging/WavFile.h"

namespace pager::cli {

namespace {

// Bounds both the audio made (--sample-rate) and the audio heard (--receive-rate).
constexpr NumberSpec kSampleRateRange{kMinSampleRate, kMaxSampleRate};
constexpr NumberSpec kTapTimeoutRange{1, 600};
constexpr NumberSpec kListenRange{1, 3600};

// The WAV file on standard output, which must not be a terminal.
PageSent writeWavToStandardOutput(const std::vector<std::int16_t>& samples, int sampleRate) {
  // Checked before any output is prepared, so that a refusal leaves no binary bytes on the
  // terminal.
  if (::isatty(STDOUT_FILENO) != 0)
    return {
        false,
        fileFailure("write", "standard output", "a terminal; a WAV file is binary, so redirect it").message};
  // The whole WAV file is built in memory and handed over in one commit, so a failed write comes
  // back as a single result.
  FileSave save = prepareOutput("-");
  const FileResult written = save.commit(wavBytes(samples, sampleRate));
  if (!written.ok) return {false, written.message};
  return {true, audioSentText("standard output", samples.size(), sampleRate)};
}

// --play, --tap and its options, and the receive check's, beside -o.
void addSendOptions(CLI::App& command, PageOutputOptions& options) {
  // get_option throws when the option does not exist, so -o must have been added to the command
  // before this runs.
  CLI::Option* wav = command.get_option("--output");
  CLI::Option* play =
      command.add_flag("--play", options.play, "play the page's audio at once on the default audio output");
  CLI::Option* tap = command
                         .add_option("--tap", options.tap,
                                     "send the page's texts to a paging terminal over TAP on this serial "
                                     "port, each to its address as the pager ID")
                         ->type_name("DEVICE");
  // With the next line this excludes each pair of the three outputs: -o with --play, -o with
  // --tap, --play with --tap.
  wav->excludes(play)->excludes(tap);
  play->excludes(tap);
  // Gathered in an array so that the loop below ties each of them to --tap: "--tap-baud 1200"
  // without --tap is refused instead of being ignored.
  CLI::Option* tapOptions[] = {
      command
          .add_option("--tap-password-file", options.tapPasswordFile,
                      "the TAP password, the file's first line; only its owner may read the file (default: "
                      "the variable PAGERPROG_TAP_PASSWORD, or none)")
          ->type_name("FILE"),
      command.add_option("--tap-baud", options.tapBaud, "the terminal's speed (default: 1200)")
          ->check(CLI::Validator(
              [](const std::string& text) {
                // The end pointer shows whether the whole text was a number: "1200x" stops at the
                // x and an empty text stops where it began, and both are refused. CLI11 takes an
                // empty string from a validator as consent and any other as the error.
                char* end = nullptr;
                const long baud = std::strtol(text.c_str(), &end, 10);
                return end != text.c_str() && *end == '\0' && isSerialBaud(static_cast<int>(baud))
                           ? std::string()
                           : "expected 300, 1200, 2400, 4800 or 9600, found \"" + text + "\"";
              },
              ""))
          ->type_name("300|1200|2400|4800|9600"),
      command.add_flag("--tap-8n1", options.tapEightBits,
                       "8 data bits without parity instead of the protocol's 7 with even parity"),
      addNumberOption(command, "--tap-timeout", options.tapTimeout,
                      "seconds to wait for each answer of the terminal (default: 10)", kTapTimeoutRange, "S"),
  };
  for (CLI::Option* option : tapOptions) option->needs(tap);
  CLI::Option* receive =
      command
          .add_option("--receive", options.receive,
                      "listen for the page with this receiver command, which prints raw 16-bit "
                      "little-endian mono audio; {frequency} becomes the image's receive frequency in Hz, "
                      "{rate} the --receive-rate (example: 'rtl_fm -f {frequency} -s {rate} -')")
          ->type_name("CMD");
  addNumberOption(command, "--receive-rate", options.receiveSampleRate,
                  "the receiver command's samples a second (default: 22050)", kSampleRateRange, "HZ")
      ->needs(receive);
  addNumberOption(command, "--listen", options.listenSeconds,
                  "seconds to listen after the page went out (default: 15)", kListenRange, "S")
      ->needs(receive);
  // Listening needs a page that goes out during this run, by --play or --tap; a WAV file is only
  // written.
  receive->excludes(wav);
}

}  // namespace

void addPageOutputOptions(CLI::App& command, PageOutputOptions& options, const std::string& wavHelp,
                          const std::string& wavName) {
  // Comes first because addSendOptions looks this option up by its long name.
  command.add_option("-o,--output", options.wav, wavHelp)->type_name(wavName);
  addNumberOption(command, "--sample-rate", options.sampleRate,
                  "the audio's samples a second, 48000 unless given", kSampleRateRange, "HZ");
  command
      .add_option(
          "--level", options.level,
          "the audio's peak as a share of full scale, above 0 and at most 1 (default: 0.5, 6 dB below "
          "full scale); set it to the transmitter's modulation input")
      ->check(CLI::Validator(
          [](const std::string& text) {
            // The comparisons also refuse what strtod reads but no level can be: "nan" fails the
            // test above 0 and "inf" the one against 1, while "1e-1" passes as 0.1.
            char* end = nullptr;
            const double level = std::strtod(text.c_str(), &end);
            return end != text.c_str() && *end == '\0' && level > 0.0 && level <= 1.0
                       ? std::string()
                       : "expected a share of full scale above 0 and at most 1, found \"" + text + "\"";
          },
          ""))
      ->type_name("LEVEL");
  addSendOptions(command, options);
}

PageSent sendTestPage(const PageOutputOptions& options, const TestPage& page, const std::string& wavPath) {
  // The qualified name picks the core's function instead of this one. The WavWriter around the
  // function name gives both branches of the choice one type.
  return pager::sendTestPage(
      options, page,
      isStandardStream(wavPath) ? WavWriter(writeWavToStandardOutput) : wavFileWriter(wavPath));
}

}  // namespace pager::cli
