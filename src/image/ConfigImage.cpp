/*
 * Recognizes an image by its first four bytes, and maps each offset of the contiguous image to its
 * flash address by the region it falls in.
 */
#include "image/ConfigImage.h"

#include <algorithm>

namespace pager {

bool ConfigImage::hasMagic() const { return std::equal(imageMagic.begin(), imageMagic.end(), bytes.begin()); }

std::uint32_t deviceAddress(std::size_t offset) {
  if (offset < messageHeadArea.offset) return 0x080000 + static_cast<std::uint32_t>(offset);
  if (offset < keySetIdArea.offset)
    return 0x081000 + static_cast<std::uint32_t>(offset - messageHeadArea.offset);
  if (offset < keySetNameArea.offset) {
    const auto r = static_cast<std::uint32_t>(offset - keySetIdArea.offset);
    return 0x088000 + (r / 256) * kSectorSize + r % 256;
  }
  // A sector takes two name pages, behind its ID page: offset 0x2D00 gives r = 0x300, so sector 1,
  // second page, 0x089200.
  const auto r = static_cast<std::uint32_t>(offset - keySetNameArea.offset);
  return 0x088100 + (r / 512) * kSectorSize + ((r / 256) % 2) * 0x100 + r % 256;
}

}  // namespace pager
