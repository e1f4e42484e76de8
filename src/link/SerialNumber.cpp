#include "link/SerialNumber.h"

namespace pager {

namespace {

constexpr std::size_t kSerialDigits = 10;

}  // namespace

void incrementSerialNumber(std::string& serialNumber) {
  std::string text = std::string(kSerialDigits, '0') + serialNumber;
  text.erase(0, text.size() - kSerialDigits);
  for (std::size_t i = kSerialDigits; i-- > 0;) {
    const int raised = static_cast<unsigned char>(text[i]) + 1;
    if (raised <= '9') {
      text[i] = static_cast<char>(raised);
      break;
    }
    text[i] = '0';
  }
  serialNumber = text;
}

}  // namespace pager
