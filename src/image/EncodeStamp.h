#pragma once
// The encode stamp: seven bytes of the header page that say when the encoder last ran. No setting
// holds it and the decoder does not read it; pagerctl shows it beside the settings.
//
// offset  field
// 0xB0    marker 0xA5
// 0xB1    year - 2000
// 0xB2    month 1-12
// 0xB3    day 1-31
// 0xB4    hour 0-23
// 0xB5    minute 0-59
// 0xB6    marker 0x52

#include <array>
#include <cstdint>
#include <optional>

#include "image/ConfigImage.h"
#include "image/LocalTime.h"

namespace pager {

inline constexpr ImageRegion encodeStampBytes{0xB0, 7};

using EncodeStamp = std::array<std::uint8_t, encodeStampBytes.size>;

// Whether a stamp can hold `time`: a real date in the years 2000 to 2255 and a time of day.
bool isStampTime(const LocalTime& time);

// The stamp of an encode at `time`; only the low byte of each number is kept.
EncodeStamp stampAt(const LocalTime& time);

// The time a stamp holds; nothing when its markers or its date and time are not what an encode
// writes (an erased pager, an image from elsewhere).
std::optional<LocalTime> stampTime(const EncodeStamp& stamp);

EncodeStamp readEncodeStamp(const ConfigImage& image);
void writeEncodeStamp(const EncodeStamp& stamp, ConfigImage& image);

}  // namespace pager
