#pragma once
// A page's audio as a WAV file: 16-bit mono PCM, for a sound card's player or a decoder.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "files/FileResult.h"

namespace pager {

// The bytes of the WAV file of `samples` at `sampleRate`.
std::vector<std::uint8_t> wavBytes(std::span<const std::int16_t> samples, int sampleRate);

// Writes the WAV file through the safe save (a temporary file renamed over `path`). Anything but a
// regular file or a missing one is refused, named: a page is never written into a device.
FileResult writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int sampleRate);

}  // namespace pager
