#pragma once

#include "image/ConfigImage.h"
#include "image/FunctionSettings.h"
#include "image/LocalTime.h"

namespace pager {

// Header bytes 0x04-0x1B, 0x2F-0x48, 0x69-0x7F and 0xA8-0xB6; expects 0x00-0x7F cleared.
void encodeFunctionSettings(const FunctionSettings& settings, ConfigImage& image, const LocalTime& stamp);
void decodeFunctionSettings(const ConfigImage& image, FunctionSettings& settings);

}  // namespace pager
