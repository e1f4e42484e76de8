#pragma once
// The 23,552-byte configuration image: the part of the pager's flash that the tool programs,
// held byte for byte as the pager and the .sav files hold it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pager {

inline constexpr std::size_t kImageSize = 0x5C00;
inline constexpr std::size_t kPageSize = 0x100;

struct ImageRegion {
  std::size_t offset;
  std::size_t size;
};

// The four regions, contiguous and covering the image exactly.
inline constexpr ImageRegion headerPage{0x0000, 0x0100};
inline constexpr ImageRegion messageHeadArea{0x0100, 0x1000};
inline constexpr ImageRegion keySetIdArea{0x1100, 0x1900};
inline constexpr ImageRegion keySetNameArea{0x2A00, 0x3200};

inline constexpr std::array<std::uint8_t, 4> imageMagic{0x53, 0x55, 0x4E, 0x39};  // "SUN9"

struct ConfigImage {
  std::array<std::uint8_t, kImageSize> bytes{};

  std::uint8_t& operator[](std::size_t offset) { return bytes[offset]; }
  std::uint8_t operator[](std::size_t offset) const { return bytes[offset]; }

  std::span<std::uint8_t> region(ImageRegion r) { return std::span(bytes).subspan(r.offset, r.size); }
  std::span<const std::uint8_t> region(ImageRegion r) const {
    return std::span(bytes).subspan(r.offset, r.size);
  }
  std::span<std::uint8_t> page(std::size_t offset) { return std::span(bytes).subspan(offset, kPageSize); }
  std::span<const std::uint8_t> page(std::size_t offset) const {
    return std::span(bytes).subspan(offset, kPageSize);
  }

  bool hasMagic() const;

  friend bool operator==(const ConfigImage&, const ConfigImage&) = default;
};

// The pager's flash erases in sectors of 4 KiB; each key-set sector holds one ID page and one
// name block.
inline constexpr std::uint32_t kSectorSize = 0x1000;

// The 24-bit flash address at which image byte `offset` lives (offset < kImageSize).
std::uint32_t deviceAddress(std::size_t offset);

}  // namespace pager
