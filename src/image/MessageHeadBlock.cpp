#include "image/MessageHeadBlock.h"

#include <algorithm>

#include "image/ByteField.h"

// Message heads: one control byte per entry k (headIndex 0 to 31) in the header page and one
// 128-byte text slot per entry in the message-head area.
//
// offset          bits  field
// 0x80 + k        7     enable
//                 6     rxMesg (always written 1)
//                 5-4   0 (unless music spills into them)
//                 3-0   music
// 0x100 + 128k    -     headText: packed for languages 0 and 1, copied for the others
//
// Packed text, byte values in a slot:
//   0x0F  single-byte characters follow, stored as they are
//   0x0E  double-byte characters with both bytes >= 0x80 follow, both stored without bit 7
//   0x10  double-byte characters with only the first byte >= 0x80 follow, the first stored
//         without bit 7, the second as it is
//   0x00-0x04, 0xFF  end of the text

namespace pager {
namespace {

constexpr std::size_t kControlBytes = 0x80;
constexpr std::size_t kTextSlots = 0x100;

constexpr std::uint8_t kEnableBit = 0x80;
constexpr std::uint8_t kRxMesgBit = 0x40;
constexpr std::uint8_t kMusicMask = 0x0F;
constexpr std::uint8_t kErasedControl = 0xFF;

constexpr std::uint8_t kShiftSingle = 0x0F;
constexpr std::uint8_t kShiftBothHigh = 0x0E;
constexpr std::uint8_t kShiftFirstHigh = 0x10;
constexpr std::uint8_t kLastEndByte = 0x04;
constexpr std::uint8_t kErasedByte = 0xFF;
constexpr std::uint8_t kHighBit = 0x80;
constexpr std::uint8_t kLowBits = 0x7F;
// Packing goes on while no more than this many bytes are written, so one more unit of up to
// three bytes may start and is cut at the end of the slot.
constexpr std::size_t kPackLimit = 126;

constexpr std::uint8_t kLastPackedLanguage = 1;  // Chinese and Korean

bool isShift(std::uint8_t byte) {
  return byte == kShiftSingle || byte == kShiftBothHigh || byte == kShiftFirstHigh;
}

// Writes into a slot, dropping what does not fit; the position keeps counting so that the
// packing loop sees the overflow.
class SlotWriter {
 public:
  explicit SlotWriter(HeadText& slot) : slot_(slot) {}

  void shiftTo(std::uint8_t shift) {
    if (shift_ == shift) return;
    shift_ = shift;
    put(shift);
  }
  void put(std::uint8_t byte) {
    if (position_ < slot_.size()) slot_[position_] = byte;
    ++position_;
  }
  std::size_t position() const { return position_; }

 private:
  HeadText& slot_;
  std::size_t position_ = 0;
  std::uint8_t shift_ = 0;
};

std::uint8_t encodeControlByte(std::uint8_t enable, std::uint8_t rxMesg, std::uint8_t music) {
  return low8(std::uint32_t{enable} * 128 + std::uint32_t{rxMesg} * 64 + music);
}

void decodeControlByte(std::uint8_t byte, std::uint8_t& enable, std::uint8_t& rxMesg, std::uint8_t& music) {
  enable = 0;
  rxMesg = 0;
  if (byte == kErasedControl) return;  // erased memory: the melody stays as it was
  enable = (byte & kEnableBit) != 0;
  rxMesg = (byte & kRxMesgBit) != 0;
  music = byte & kMusicMask;
}

std::span<std::uint8_t, kHeadTextSize> slotOf(ConfigImage& image, int k) {
  return std::span(image.bytes).subspan(kTextSlots + kHeadTextSize * k).first<kHeadTextSize>();
}
std::span<const std::uint8_t, kHeadTextSize> slotOf(const ConfigImage& image, int k) {
  return std::span(image.bytes).subspan(kTextSlots + kHeadTextSize * k).first<kHeadTextSize>();
}

}  // namespace

HeadText packHeadText(const HeadText& text) {
  HeadText slot{};
  SlotWriter out(slot);
  // Every unit writes at least as many bytes as it consumes and the first one adds a shift
  // byte, so i stays below the written count: i <= 125 here, and text[i + 1] is in range.
  for (std::size_t i = 0; out.position() <= kPackLimit;) {
    const std::uint8_t c = text[i];
    if (c <= kLastEndByte) break;
    if (c < kHighBit) {
      out.shiftTo(kShiftSingle);
      out.put(c);
      i += 1;
      continue;
    }
    const std::uint8_t next = text[i + 1];
    if (next >= kHighBit) {
      out.shiftTo(kShiftBothHigh);
      out.put(c & kLowBits);
      out.put(next & kLowBits);
    } else {
      out.shiftTo(kShiftFirstHigh);
      out.put(c & kLowBits);
      out.put(next);
    }
    i += 2;
  }
  return slot;
}

HeadText unpackHeadText(const HeadText& slot) {
  HeadText text{};
  std::size_t o = 0;  // never ahead of j: shift bytes produce nothing
  std::uint8_t shift = 0;
  for (std::size_t j = 0; j < slot.size();) {
    const std::uint8_t c = slot[j];
    if (c == kErasedByte || c <= kLastEndByte) break;
    if (isShift(c)) {
      shift = c;
      j += 1;
    } else if (shift == kShiftBothHigh || shift == kShiftFirstHigh) {
      if (j + 1 == slot.size()) break;  // the second byte of this pair was cut off
      const std::uint8_t second = slot[j + 1];
      text[o++] = c | kHighBit;
      text[o++] = shift == kShiftBothHigh ? (second | kHighBit) : second;
      j += 2;
    } else {
      text[o++] = c;
      j += 1;
    }
  }
  return text;
}

namespace {

HeadText slotFor(const HeadText& text, std::uint8_t language) {
  return language <= kLastPackedLanguage ? packHeadText(text) : text;
}

}  // namespace

HeadTextReadBack headTextReadBack(const HeadText& text, std::uint8_t language) {
  const HeadText slot = slotFor(text, language);
  // Packing stops once more than kPackLimit bytes are written.
  const std::size_t lastByte = language <= kLastPackedLanguage ? kPackLimit : slot.size() - 1;
  return {unpackHeadText(slot), slot[lastByte] != 0};
}

void encodeMessageHeads(MessageHeadSettings& settings, std::uint8_t language, ConfigImage& image) {
  for (int k = 0; k < kHeadCount; ++k) {
    settings.rxMesg[k] = 1;
    image[kControlBytes + k] = encodeControlByte(settings.enable[k], settings.rxMesg[k], settings.music[k]);
    const HeadText slot = slotFor(settings.headText[k], language);
    std::copy(slot.begin(), slot.end(), slotOf(image, k).begin());
  }
}

void decodeMessageHeads(const ConfigImage& image, MessageHeadSettings& settings) {
  for (int k = 0; k < kHeadCount; ++k) {
    decodeControlByte(image[kControlBytes + k], settings.enable[k], settings.rxMesg[k], settings.music[k]);
    HeadText slot;
    const auto stored = slotOf(image, k);
    std::copy(stored.begin(), stored.end(), slot.begin());
    settings.headText[k] = unpackHeadText(slot);
  }
}

}  // namespace pager
