#include "cli/PageOutput.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/NumberOption.h"
#include "cli/VerbFiles.h"
#include "paging/PocsagTransmission.h"
#include "paging/WavFile.h"

namespace pager::cli {

namespace {

constexpr NumberSpec kSampleRateRange{kMinSampleRate, kMaxSampleRate};

std::string secondsOf(std::size_t samples, int sampleRate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(samples) / sampleRate);
  return text;
}

// The WAV file on standard output, which must not be a terminal.
FileResult writeWavToStandardOutput(const std::vector<std::int16_t>& samples, int sampleRate) {
  if (::isatty(STDOUT_FILENO) != 0)
    return fileFailure("write", "standard output", "a terminal; a WAV file is binary, so redirect it");
  FileSave save = prepareOutput("-");
  return save.commit(wavBytes(samples, sampleRate));
}

PageSent sendWav(const std::vector<std::int16_t>& samples, int sampleRate, const std::string& path) {
  const FileResult written = isStandardStream(path) ? writeWavToStandardOutput(samples, sampleRate)
                                                    : writeWav(path, samples, sampleRate);
  if (!written.ok) return {false, written.message};
  const std::string name = isStandardStream(path) ? "standard output" : path;
  return {true, name + ": " + secondsOf(samples.size(), sampleRate) + " s of audio at " +
                    std::to_string(sampleRate) + " Hz"};
}

}  // namespace

void addPageOutputOptions(CLI::App& command, PageOutputOptions& options, const std::string& wavHelp,
                          const std::string& wavName) {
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
            char* end = nullptr;
            const double level = std::strtod(text.c_str(), &end);
            return end != text.c_str() && *end == '\0' && level > 0.0 && level <= 1.0
                       ? std::string()
                       : "expected a share of full scale above 0 and at most 1, found \"" + text + "\"";
          },
          ""))
      ->type_name("LEVEL");
}

std::optional<PageOutputKind> chosenPageOutput(const PageOutputOptions& options) {
  if (options.wav) return PageOutputKind::wav;
  return std::nullopt;
}

PageSent sendTestPage(const PageOutputOptions& options, const TestPage& page, const std::string& wavPath) {
  const TransmissionResult sent = encodeTransmission(page.pages);
  if (!sent.ok) return {false, sent.message};
  const AudioFormat format{page.bitRate, options.sampleRate, options.level, page.polarity};
  if (const std::string problem = audioFormatProblem(format); !problem.empty()) return {false, problem};
  const std::vector<std::int16_t> samples = pageAudio(sent.transmission.bits(), format);
  switch (*chosenPageOutput(options)) {
    case PageOutputKind::wav:
      return sendWav(samples, options.sampleRate, wavPath);
  }
  return {false, "no output chosen"};
}

std::string pageLine(const PocsagPage& page) {
  std::string line = "address " + std::to_string(page.address) + " tone " + functionLetter(page.function) +
                     ", " + pageKindName(page.kind);
  if (page.kind != PageKind::toneOnly) line += ": \"" + page.text + "\"";
  return line;
}

}  // namespace pager::cli
