#pragma once
// Turns PagerSettings into the ConfigImage and back. The block steps live in their own files;
// this is the frame that runs them in order.

#include "image/ConfigImage.h"
#include "image/KeySetBlock.h"
#include "image/LocalTime.h"
#include "image/PagerSettings.h"

namespace pager {

// Rebuilds the image from the settings (the pages have stored their controls already).
// Forces every alertType and rxMesg to 1 in the settings, as the pager expects.
void encodeImage(PagerSettings& settings, ConfigImage& image, const LocalTimeSource& localTime);

// Header page and message-head area into the function, address and message-head groups.
void decodeSettings(const ConfigImage& image, PagerSettings& settings);

// decodeKeySets (KeySetBlock.h) reads the key-set tables; it always runs after decodeSettings.

}  // namespace pager
