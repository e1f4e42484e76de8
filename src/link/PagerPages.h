#pragma once
// The 92 pages of 256 bytes a transfer moves: where each lives in the pager and in the image,
// and the orders READ and WRITE take them in.

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/ConfigImage.h"

namespace pager {

inline constexpr int kTransferPages = 92;
inline constexpr int kMessageHeadPages = 16;
inline constexpr int kKeySetSectors = 25;
inline constexpr int kPagesPerKeySetSector = 3;  // the ID page and the two halves of the name block

struct PagerPage {
  std::uint32_t deviceAddress;
  std::size_t imageOffset;
};

PagerPage headerPageOfPager();
PagerPage messageHeadPage(int page);                                    // page 0-15
std::array<PagerPage, kPagesPerKeySetSector> keySetSectorPages(int k);  // sector 0-24

// The sector that holds page `page`, as an erase addresses it.
std::uint32_t sectorAddress(const PagerPage& page);

// Device address order: header, message heads, then each key-set sector's three pages.
std::array<PagerPage, kTransferPages> readOrder();

}  // namespace pager
