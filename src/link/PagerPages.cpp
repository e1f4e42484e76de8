/*
 * Works out which pages a transfer moves, pairing each image offset with its device address
 * through pageAt, and lists them in READ order. Page and sector numbers are not range-checked, so
 * callers must keep to the header's ranges.
 */
#include "link/PagerPages.h"

namespace pager {

namespace {

PagerPage pageAt(std::size_t imageOffset) { return {deviceAddress(imageOffset), imageOffset}; }

}  // namespace

PagerPage headerPageOfPager() { return pageAt(headerPage.offset); }

PagerPage messageHeadPage(int page) {
  return pageAt(messageHeadArea.offset + static_cast<std::size_t>(page) * kPageSize);
}

std::array<PagerPage, kPagesPerKeySetSector> keySetSectorPages(int k) {
  const auto sector = static_cast<std::size_t>(k);
  // Each sector has one ID page but two name pages: sector 3 takes ID page 3 and name pages 6 and
  // 7.
  const std::size_t nameBlock = keySetNameArea.offset + sector * 2 * kPageSize;
  return {pageAt(keySetIdArea.offset + sector * kPageSize), pageAt(nameBlock), pageAt(nameBlock + kPageSize)};
}

std::uint32_t sectorAddress(const PagerPage& page) {
  return page.deviceAddress - page.deviceAddress % kSectorSize;
}

// Fills the array exactly: 1 + 16 + 25 * 3 = 92. Changing one count without kTransferPages would
// overrun it or leave zeroed pages.
std::array<PagerPage, kTransferPages> readOrder() {
  std::array<PagerPage, kTransferPages> order{};
  auto next = order.begin();
  *next++ = headerPageOfPager();
  for (int p = 0; p < kMessageHeadPages; ++p) *next++ = messageHeadPage(p);
  for (int k = 0; k < kKeySetSectors; ++k) {
    for (const PagerPage& page : keySetSectorPages(k)) *next++ = page;
  }
  return order;
}

}  // namespace pager
