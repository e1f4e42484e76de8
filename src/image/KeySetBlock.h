#pragma once

#include "image/ConfigImage.h"
#include "image/KeySetSettings.h"

namespace pager {

// The key-set ID and name areas; byte 31 of every name slot is left as it is.
void encodeKeySets(const KeySetSettings& keySets, ConfigImage& image);
void decodeKeySets(const ConfigImage& image, KeySetSettings& keySets);

}  // namespace pager
