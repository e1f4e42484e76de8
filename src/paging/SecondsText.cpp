/*
 * Writes milliseconds as seconds without trailing zeros: 50 becomes 1050, "050", then "05", giving
 * "0.05 s".
 */
#include "paging/SecondsText.h"

namespace pager {

std::string secondsText(std::chrono::milliseconds wait) {
  std::string text = std::to_string(wait.count() / 1000);
  if (std::string fraction = std::to_string(1000 + wait.count() % 1000).substr(1); fraction != "000") {
    while (fraction.ends_with('0')) fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
}

}  // namespace pager
