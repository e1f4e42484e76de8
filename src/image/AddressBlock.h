#pragma once

#include "image/AddressSettings.h"
#include "image/ConfigImage.h"

namespace pager {

// Header bytes 0x1C-0x2E, 0x49-0x68 and 0xA0-0xA7; expects 0x00-0x7F cleared. Sets every
// alertType to 1.
void encodeAddressBlock(AddressSettings& settings, ConfigImage& image);
void decodeAddressBlock(const ConfigImage& image, AddressSettings& settings);

}  // namespace pager
