#pragma once
// The encode stamp's time as the command line and the settings document write it:
// YYYY-MM-DDTHH:MM.

#include <optional>
#include <string>
#include <string_view>

#include "image/EncodeStamp.h"

namespace pager {

inline constexpr const char* kStampFormHelp = "a date and time YYYY-MM-DDTHH:MM, year 2000 to 2255";

// A time the encode stamp can hold (isStampTime); nothing for any other text.
std::optional<LocalTime> parseStamp(std::string_view text);

std::string formatStamp(const LocalTime& time);

}  // namespace pager
