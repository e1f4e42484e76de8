#include "paging/HeardPage.h"

#include <string_view>

namespace pager {
namespace {

constexpr std::string_view kNumericCharacters = "0123456789*U -][";

unsigned leastBitFirst(const std::vector<bool>& bits, std::size_t from, int count) {
  unsigned value = 0;
  for (int bit = 0; bit < count; ++bit) value |= static_cast<unsigned>(bits[from + bit]) << bit;
  return value;
}

}  // namespace

std::string HeardPage::alphanumericText() const {
  std::string text;
  for (std::size_t from = 0; from + 7 <= message.size(); from += 7)
    text += static_cast<char>(leastBitFirst(message, from, 7));
  while (!text.empty() && (text.back() == '\0' || text.back() == '\x03' || text.back() == '\x04'))
    text.pop_back();
  return text;
}

std::string HeardPage::numericText() const {
  std::string text;
  for (std::size_t from = 0; from + 4 <= message.size(); from += 4)
    text += kNumericCharacters[leastBitFirst(message, from, 4)];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace pager
