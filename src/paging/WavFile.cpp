/*
 * Builds a WAV file in memory and saves it in one go. wavBytes writes the header field by field
 * and then the samples; writeWav first checks what the path names and then gives the bytes to
 * FileSave. The header's sizes come from the sample count, so the whole audio has to be there
 * before the first byte is made.
 */
#include "paging/WavFile.h"

#include <sys/stat.h>

#include <string_view>

#include "files/AtomicWrite.h"

namespace pager {

namespace {

// 12 bytes of RIFF header, 24 of the format chunk and 8 that open the data chunk.
constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kSampleBytes = 2;

void putText(std::vector<std::uint8_t>& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

void putLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
  // Low byte first, whatever the host's order: 48000 in four bytes is 80 BB 00 00.
  for (int byte = 0; byte < count; ++byte) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
}

}  // namespace

std::vector<std::uint8_t> wavBytes(std::span<const std::int16_t> samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kSampleBytes);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kHeaderBytes + dataBytes);
  putText(bytes, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence the 8: 100 data bytes give 136.
  putLittle(bytes, kHeaderBytes - 8 + dataBytes, 4);
  putText(bytes, "WAVEfmt ");
  putLittle(bytes, 16, 4);
  putLittle(bytes, kPcm, 2);
  putLittle(bytes, kChannels, 2);
  putLittle(bytes, rate, 4);
  putLittle(bytes, rate * kChannels * kSampleBytes, 4);
  putLittle(bytes, kChannels * kSampleBytes, 2);
  putLittle(bytes, 8 * kSampleBytes, 2);
  putText(bytes, "data");
  putLittle(bytes, dataBytes, 4);
  for (const std::int16_t sample : samples) putLittle(bytes, static_cast<std::uint16_t>(sample), 2);
  return bytes;
}

FileResult writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
                    int sampleRate) {
  struct stat status {};
  // A path that stat cannot find passes, since a new file is allowed.
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    return fileFailure("write", path,
                       S_ISDIR(status.st_mode) ? "a folder, not a WAV file" : "not a regular file");
  FileSave save(path);
  const std::vector<std::uint8_t> bytes = wavBytes(samples, sampleRate);
  if (!save.reserve(bytes.size()).ok) return save.prepared();
  return save.commit(bytes);
}

}  // namespace pager
