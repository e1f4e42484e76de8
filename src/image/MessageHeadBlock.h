#pragma once

#include <cstdint>

#include "image/ConfigImage.h"
#include "image/MessageHeadSettings.h"

namespace pager {

// Header bytes 0x80-0x9F and the message-head area. Sets every rxMesg to 1. Texts are packed
// for languages 0 and 1 and copied for the others.
void encodeMessageHeads(MessageHeadSettings& settings, std::uint8_t language, ConfigImage& image);
void decodeMessageHeads(const ConfigImage& image, MessageHeadSettings& settings);

HeadText packHeadText(const HeadText& text);
HeadText unpackHeadText(const HeadText& slot);

struct HeadTextReadBack {
  HeadText text;    // what decodeMessageHeads reads from the slot encodeMessageHeads makes
  bool slotFilled;  // the slot was filled up, so that what did not fit was left out
};

// `text` as a pager gives it back under `language`.
HeadTextReadBack headTextReadBack(const HeadText& text, std::uint8_t language);

}  // namespace pager
