/*
 * Counts a serial number up as text, from the last digit leftwards.
 */
#include "link/SerialNumber.h"

namespace pager {

void incrementSerialNumber(std::string& serialNumber) {
  // "129" becomes "0000000129"; the 9 turns to 0 and carries, giving "0000000130".
  std::string text = std::string(kSerialNumberDigits, '0') + serialNumber;
  text.erase(0, text.size() - kSerialNumberDigits);
  for (std::size_t i = kSerialNumberDigits; i-- > 0;) {
    const int raised = static_cast<unsigned char>(text[i]) + 1;
    if (raised <= '9') {
      text[i] = static_cast<char>(raised);
      serialNumber = text;
      return;
    }
    text[i] = '0';
  }
  serialNumber = '1' + text;
}

}  // namespace pager
