#pragma once

#include <optional>
#include <string_view>

#include "image/LocalTime.h"

namespace pager::cli {

// The value of build --stamp, YYYY-MM-DDTHH:MM, as a local time the encode stamp can hold
// (years 2000 to 2255, a real date).
std::optional<LocalTime> parseStamp(std::string_view text);

}  // namespace pager::cli
