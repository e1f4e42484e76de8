#include "image/ImageCodec.h"

#include <algorithm>

#include "image/AddressBlock.h"
#include "image/FunctionBlock.h"
#include "image/KeySetBlock.h"
#include "image/MessageHeadBlock.h"

namespace pager {

void encodeImage(PagerSettings& settings, ConfigImage& image, const LocalTimeSource& localTime) {
  // Only the first half of the header page is cleared: the flag bytes are ORed together from
  // zero, and everything from 0x80 on is either rewritten by a step or kept as loaded.
  std::fill_n(image.bytes.begin(), 0x80, std::uint8_t{0});
  std::copy(imageMagic.begin(), imageMagic.end(), image.bytes.begin());
  encodeFunctionSettings(settings.function, image, localTime.now());
  encodeAddressBlock(settings.address, image);
  encodeMessageHeads(settings.messageHeads, settings.function.language, image);
  encodeKeySets(settings.keySets, image);
}

void decodeSettings(const ConfigImage& image, PagerSettings& settings) {
  decodeFunctionSettings(image, settings.function);
  decodeAddressBlock(image, settings.address);
  decodeMessageHeads(image, settings.messageHeads);
}

}  // namespace pager
