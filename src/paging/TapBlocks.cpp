#include "paging/TapBlocks.h"

namespace pager {
namespace {

// What closes a block: ETX or US, the checksum and CR.
constexpr std::size_t kBlockEnd = 1 + 3 + 1;

// The message as units that may not be split: one character, or SUB and its shifted character.
std::vector<std::string> messageUnits(std::string_view message) {
  std::vector<std::string> units;
  for (const char c : message) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20)
      units.push_back({kTapSub, static_cast<char>(code + 0x40)});
    else
      units.emplace_back(1, c);
  }
  return units;
}

std::string closeBlock(std::string block, char end) {
  block += end;
  block += tapChecksum(block);
  block += kTapCr;
  return block;
}

}  // namespace

std::string tapChecksum(std::string_view block) {
  unsigned sum = 0;
  for (const char c : block) sum += static_cast<unsigned char>(c) & 0x7fu;
  std::string digits(3, '0');
  digits[0] = static_cast<char>('0' + ((sum >> 8) & 0xfu));
  digits[1] = static_cast<char>('0' + ((sum >> 4) & 0xfu));
  digits[2] = static_cast<char>('0' + (sum & 0xfu));
  return digits;
}

std::vector<std::string> tapBlocks(std::string_view pagerId, std::string_view message) {
  std::vector<std::string> blocks;
  std::string block{kTapStx};
  block += pagerId;
  block += kTapCr;
  for (const std::string& unit : messageUnits(message)) {
    // The message's own CR must still fit behind the last unit of the final block.
    if (block.size() + unit.size() + 1 + kBlockEnd > kTapBlockLimit) {
      blocks.push_back(closeBlock(std::move(block), kTapUs));
      block = std::string{kTapStx};
    }
    block += unit;
  }
  block += kTapCr;
  blocks.push_back(closeBlock(std::move(block), kTapEtx));
  return blocks;
}

}  // namespace pager
