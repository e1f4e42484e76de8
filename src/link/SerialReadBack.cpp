/*
 * Reads the header page into a temporary image and takes the serial number from it, keeping a link
 * failure apart from a pager without a number.
 */
#include "link/SerialReadBack.h"

#include <algorithm>

#include "image/FunctionBlock.h"
#include "link/PageTransfer.h"

namespace pager {

SerialReadBack readBackSerialNumber(TransferJob& job) {
  const PagerPage header = headerPageOfPager();
  PageBuffer buffer{};
  if (!readPage(job.link, job.pauses, header.deviceAddress, kReadPagePause, buffer))
    return {true, std::nullopt};
  ConfigImage image;
  std::ranges::copy(buffer, image.page(header.imageOffset).begin());
  return {false, heldSerialNumber(image)};
}

std::optional<std::string> heldSerialNumber(const ConfigImage& image) {
  // Checked before decoding, so the bytes of a blank pager are not taken for a serial number.
  if (!image.hasMagic()) return std::nullopt;
  FunctionSettings function;
  decodeFunctionSettings(image, function);
  if (function.serialNumber.empty()) return std::nullopt;
  return function.serialNumber;
}

}  // namespace pager
