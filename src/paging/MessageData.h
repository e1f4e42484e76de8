#pragma once
// The 20-bit fields of the message codewords that carry a page's text, in the order they are
// sent. A text the page's alphabet cannot send is refused, naming the character and its place.

#include <cstdint>
#include <string>
#include <vector>

#include "paging/PocsagPage.h"

namespace pager {

struct MessageDataResult {
  bool ok = true;
  // On a fault: "the text's character 'é' at position 3 is not in the numeric set (0-9, space,
  // U, -, ], [)".
  std::string message;
  std::vector<std::uint32_t> fields;  // none for a tone-only page
};

// An alphanumeric text is sent as 7-bit characters, each from its lowest bit, run on across the
// fields and followed by an end of text (EOT); a numeric text as 4-bit digits, each from its
// lowest bit, the last field filled with spaces. Texts are UTF-8, at most kMaxPageText characters.
MessageDataResult messageData(const PocsagPage& page);

}  // namespace pager
