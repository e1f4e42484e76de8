#pragma once
// The 34-byte packet of the programmer protocol.
//
//   command:    [0] letter  [1] 0x80       [2..4] 24-bit device address, MSB first  [5..33] left as they were
//   data chunk: [0] letter  [1] 0x90 + n   [2..33] page bytes 32n .. 32n+31
//   reply:      [0..1] not examined        [2..33] 32 page bytes (chunk = position among the replies)

#include <array>
#include <cstddef>
#include <cstdint>

namespace pager {

inline constexpr std::size_t kPacketSize = 34;
inline constexpr std::size_t kChunkSize = 32;
inline constexpr std::size_t kChunksPerPage = 8;
inline constexpr std::size_t kPacketDataOffset = 2;

inline constexpr std::uint8_t kCommandMarker = 0x80;
inline constexpr std::uint8_t kChunkMarker = 0x90;

enum class Command : std::uint8_t {
  readPage = 'h',     // eight replies follow
  eraseSector = 'e',  // one reply follows
  programPage = 'f',  // eight 'f' data chunks follow
  writeHeader = 'w',  // eight 'w' data chunks follow
};

using ProgrammerPacket = std::array<std::uint8_t, kPacketSize>;

// The device address of a command packet.
inline std::uint32_t commandAddress(const ProgrammerPacket& packet) {
  return (std::uint32_t{packet[2]} << 16) | (std::uint32_t{packet[3]} << 8) | packet[4];
}

}  // namespace pager
