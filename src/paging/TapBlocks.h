#pragma once
// The blocks of one TAP transaction: STX, the pager ID and the message as fields each ended by CR,
// then ETX (the last block) or US (a field goes on in the next block), the three-character
// checksum and CR. A block holds at most 256 characters, all of them counted.

#include <string>
#include <string_view>
#include <vector>

namespace pager {

inline constexpr char kTapStx = '\x02';
inline constexpr char kTapEtx = '\x03';
inline constexpr char kTapEot = '\x04';
inline constexpr char kTapAck = '\x06';
inline constexpr char kTapCr = '\r';
inline constexpr char kTapNak = '\x15';
inline constexpr char kTapSub = '\x1a';
inline constexpr char kTapEsc = '\x1b';
inline constexpr char kTapRs = '\x1e';
inline constexpr char kTapUs = '\x1f';
inline constexpr std::size_t kTapBlockLimit = 256;

// The checksum of `block` from its STX to its ETX, US or ETB: the sum of the 7-bit characters,
// its low 12 bits as three characters, each four bits plus '0'.
std::string tapChecksum(std::string_view block);

// The blocks that carry `message` to `pagerId`. Control characters in the message travel as SUB
// and the character plus 0x40, never split between blocks.
std::vector<std::string> tapBlocks(std::string_view pagerId, std::string_view message);

}  // namespace pager
