/*
 * Turns a WAV file into the pages that multimon-ng hears in it. The samples are read and checked,
 * brought to the decoder's rate and written as a raw file, which the decoder takes on its command
 * line; each line it prints becomes one page or a test failure. Problems are reported as non-fatal
 * failures, so a caller goes on with what was heard. A separate comparison allows for the padding
 * that the decoder shows after a page's text.
 */
#include "support/Multimon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

namespace pager::testing {

namespace {

constexpr int kDecoderRate = 22050;
constexpr std::size_t kWavHeader = 44;

struct WavSamples {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;
};

// Goes from the highest byte down, so 0x22 0x56 gives 0x5622, which is 22050. The caller makes
// sure that `count` bytes exist from `at` on.
std::uint32_t little(const std::vector<char>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int byte = count - 1; byte >= 0; --byte)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + byte]);
  return value;
}

WavSamples readWav(const std::filesystem::path& wav) {
  std::ifstream in(wav, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  WavSamples read;
  // The size comes first: the other checks read at fixed offsets inside the 44 bytes.
  if (bytes.size() < kWavHeader || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 36, "data", 4) != 0 || little(bytes, 22, 2) != 1 ||
      little(bytes, 34, 2) != 16) {
    ADD_FAILURE() << wav << " is not a 16-bit mono WAV file";
    return read;
  }
  read.sampleRate = static_cast<int>(little(bytes, 24, 4));
  const std::size_t count = little(bytes, 40, 4) / 2;
  EXPECT_EQ(bytes.size(), kWavHeader + count * 2) << wav;
  // Also bounded by the bytes present, since a wrong length above does not stop the function.
  for (std::size_t sample = 0; sample < count && kWavHeader + 2 * sample + 1 < bytes.size(); ++sample)
    read.samples.push_back(static_cast<std::int16_t>(little(bytes, kWavHeader + 2 * sample, 2)));
  return read;
}

// The samples at the decoder's rate, each the one of the file at that time.
std::vector<std::int16_t> atDecoderRate(const WavSamples& wav) {
  std::vector<std::int16_t> samples;
  const std::size_t count = wav.samples.size() * kDecoderRate / static_cast<std::size_t>(wav.sampleRate);
  // Rounds down, so from 8000 samples a second outputs 0, 1 and 2 take input 0, and output 3 takes
  // input 1 (24000 / 22050).
  for (std::size_t sample = 0; sample < count; ++sample)
    samples.push_back(wav.samples[sample * static_cast<std::size_t>(wav.sampleRate) / kDecoderRate]);
  return samples;
}

std::string decoderOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return output;
  }
  char buffer[4096];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  // Reached only after reading to the end, so the decoder is never cut off while printing.
  EXPECT_EQ(::pclose(pipe), 0) << command << " (install multimon-ng: scripts/install-deps)";
  return output;
}

}  // namespace

std::vector<HeardPage> heardPages(const std::filesystem::path& wav, int bitRate, Polarity polarity,
                                  PageKind kind, const std::filesystem::path& scratch) {
  const std::vector<std::int16_t> samples = atDecoderRate(readWav(wav));
  const std::filesystem::path raw = scratch / "decoder-input.raw";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // decoder starts.
  std::ofstream(raw, std::ios::binary)
      .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
  std::string command = "multimon-ng -q -t raw -c -a POCSAG" + std::to_string(bitRate);
  if (polarity == Polarity::inverted) command += " -i";
  if (kind == PageKind::alphanumeric) command += " -f alpha";
  if (kind == PageKind::numeric) command += " -f numeric";
  // Error output is joined in, so a complaint from the decoder fails the line match below.
  const std::string output = decoderOutput(command + " '" + raw.string() + "' 2>&1");
  // The text group is optional and comes out empty for a page without text. It keeps trailing
  // spaces, which heardAsSent checks as padding.
  static const std::regex line(
      R"(POCSAG(\d+): Address: *(\d+) +Function: (\d)(?: +(?:Alpha: {3}|Numeric: )(.*))? *)");
  std::vector<HeardPage> heard;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    std::smatch match;
    const std::string text = output.substr(start, end - start);
    if (!std::regex_match(text, match, line)) {
      ADD_FAILURE() << "the decoder printed: " << text;
      continue;
    }
    heard.push_back({std::stoi(match[1]), static_cast<std::uint32_t>(std::stoul(match[2])),
                     std::stoi(match[3]), match[4].str()});
  }
  return heard;
}

bool heardAsSent(const std::string& heard, const std::string& text, PageKind kind) {
  if (kind == PageKind::toneOnly) return heard.empty();
  // Alphanumeric text needs at least one padding mark after it; numeric text may end exactly where
  // it was sent.
  if (heard.compare(0, text.size(), text) != 0 ||
      (heard.size() == text.size() && kind == PageKind::alphanumeric))
    return false;
  const std::string padding = kind == PageKind::alphanumeric ? "<EOT>" : " ";
  // Only whole paddings pass: "HI<EOT><EOT>" is checked at 2 and 7 and ends at 12, while a cut
  // "HI<EO" fails.
  for (std::size_t at = text.size(); at < heard.size(); at += padding.size())
    if (heard.compare(at, padding.size(), padding) != 0) return false;
  return true;
}

}  // namespace pager::testing
