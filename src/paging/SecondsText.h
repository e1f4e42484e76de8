#pragma once
// A wait as messages name it: "2 s", "0.05 s".

#include <chrono>
#include <string>

namespace pager {

std::string secondsText(std::chrono::milliseconds wait);

}  // namespace pager
