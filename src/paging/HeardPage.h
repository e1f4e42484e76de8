#pragma once
// A page as a POCSAG receiver heard it: its address, function bits and the message bits that
// followed, read as text either way a pager would.

#include <cstdint>
#include <string>
#include <vector>

#include "paging/PocsagPage.h"

namespace pager {

struct HeardPage {
  std::uint32_t address = 0;  // the 18 bits of the address codeword and the 3 of its frame
  int function = 0;           // 0 to 3, the tones A to D
  std::vector<bool> message;  // the data bits of its message codewords, in the order sent
  bool intact = true;         // false when a codeword of the message could not be mended
  int bitRate = 0;
  bool inverted = false;

  // The message as 7-bit characters, least significant bit first, less the padding behind them.
  std::string alphanumericText() const;
  // The message as digits of the numeric character set, less the spaces that pad it.
  std::string numericText() const;
  // The message read as a page of `kind` carries it.
  std::string text(PageKind kind) const {
    return kind == PageKind::numeric ? numericText() : alphanumericText();
  }
};

}  // namespace pager
