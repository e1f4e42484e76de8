#pragma once

#include <cstdint>
#include <string>

#include "image/ConfigImage.h"
#include "image/FunctionSettings.h"
#include "image/LocalTime.h"

namespace pager {

// Header bytes 0x04-0x1B, 0x2F-0x48, 0x69-0x7F and 0xA8-0xB6; expects 0x00-0x7F cleared.
void encodeFunctionSettings(const FunctionSettings& settings, ConfigImage& image, const LocalTime& stamp);
void decodeFunctionSettings(const ConfigImage& image, FunctionSettings& settings);

// `logoText` as a pager gives it back under `language`: padded with spaces to its 20 bytes, and
// changed where the Korean byte order does not come back as it went in.
std::string logoTextReadBack(const std::string& logoText, std::uint8_t language);

}  // namespace pager
