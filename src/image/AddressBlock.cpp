#include "image/AddressBlock.h"

#include <span>

#include "image/ByteField.h"

// Address options and records in the header page; n is the address number - 1 (0 to 7).
//
// offset       bits  field
// 0x1C         n     type of address n + 1; only bits 4-7 are written, all eight are read
// 0x1D         n     motorMode of address n + 1
// 0x1E         n     stopAlert of address n + 1
// 0x1F + n     1-0   toneType A
//              3-2   toneType B
//              5-4   toneType C
//              7-6   toneType D
// 0x27 + n     5-4   alertType (always written 1)
//              3-0   alertMusic
// 0x49 + 4n    record byte 0: 0x60, bit 0 status
//  + 1         7-5   n (not read)
//              4-2   address bits 2-0 (the frame)
//              1-0   address bits 20-19
//  + 2         7-0   address bits 18-11
//  + 3         7-0   address bits 10-3
// 0xA0 + n     7-0   urgent

namespace pager {
namespace {

constexpr std::size_t kTypeBits = 0x1C;
constexpr std::size_t kMotorBits = 0x1D;
constexpr std::size_t kStopAlertBits = 0x1E;
constexpr std::size_t kToneTypes = 0x1F;
constexpr std::size_t kAlertBytes = 0x27;
constexpr std::size_t kRecords = 0x49;
constexpr std::size_t kRecordSize = 4;
constexpr std::size_t kUrgent = 0xA0;

// Addresses 1 to 4 cannot be group addresses on the pager.
constexpr std::uint32_t kWritableTypeBits = 0xF0;
constexpr unsigned kToneTypeWidth = 2;
constexpr std::uint8_t kToneTypeMask = 0x03;
constexpr std::uint8_t kForcedAlertType = 1;
constexpr unsigned kAlertTypeShift = 4;
constexpr std::uint8_t kAlertTypeMask = 0x30;
constexpr std::uint8_t kAlertMusicMask = 0x0F;
constexpr std::uint8_t kRecordDisabled = 0x60;
constexpr std::uint8_t kRecordEnabled = 0x61;

// ---- one bit per address -----------------------------------------------------------------------

using BitRow = std::array<std::uint8_t, kAddressCount>;

// Shifted and ORed without a mask: a field of 255 spills into the bits of the next addresses.
std::uint8_t encodeBitRow(const BitRow& row) {
  std::uint32_t bits = 0;
  for (int n = 0; n < kAddressCount; ++n) bits |= std::uint32_t{row[n]} << n;
  return low8(bits);
}
void decodeBitRow(std::uint8_t bits, BitRow& row) {
  for (int n = 0; n < kAddressCount; ++n) row[n] = (bits >> n) & 1;
}

std::uint8_t encodeTypeBits(const BitRow& type) {
  std::uint32_t bits = 0;
  for (int n = 0; n < kAddressCount; ++n) bits |= (std::uint32_t{type[n]} << n) & kWritableTypeBits;
  return low8(bits);
}

// ---- one byte per address ----------------------------------------------------------------------

std::uint8_t encodeToneTypes(const std::array<std::uint8_t, kToneCount>& tones) {
  std::uint32_t byte = 0;
  for (int t = kToneCount - 1; t >= 0; --t) byte = byte * 4 + tones[t];
  return low8(byte);
}
void decodeToneTypes(std::uint8_t byte, std::array<std::uint8_t, kToneCount>& tones) {
  for (int t = 0; t < kToneCount; ++t) tones[t] = (byte >> (kToneTypeWidth * t)) & kToneTypeMask;
}

std::uint8_t encodeAlertByte(std::uint8_t alertType, std::uint8_t alertMusic) {
  return low8(std::uint32_t{alertType} * 16 + alertMusic);
}
void decodeAlertByte(std::uint8_t byte, std::uint8_t& alertType, std::uint8_t& alertMusic) {
  alertType = (byte & kAlertTypeMask) >> kAlertTypeShift;
  alertMusic = byte & kAlertMusicMask;
}

// ---- address records ---------------------------------------------------------------------------

using Record = std::span<std::uint8_t, kRecordSize>;
using ConstRecord = std::span<const std::uint8_t, kRecordSize>;

void encodeRecord(int n, std::uint8_t status, std::uint32_t address, Record record) {
  record[0] = status != 0 ? kRecordEnabled : kRecordDisabled;
  record[1] = low8(static_cast<std::uint32_t>(n) * 32 + (address & 7) * 4 + ((address >> 19) & 3));
  record[2] = low8(address >> 11);
  record[3] = low8(address >> 3);
}
void decodeRecord(ConstRecord record, std::uint8_t& status, std::uint32_t& address) {
  status = record[0] & 1;
  address =
      (record[1] & 3u) * (1u << 19) + record[2] * (1u << 11) + record[3] * 8u + ((record[1] & 0x1Cu) >> 2);
}

Record recordOf(ConfigImage& image, int n) {
  return std::span(image.bytes).subspan(kRecords + kRecordSize * n).first<kRecordSize>();
}
ConstRecord recordOf(const ConfigImage& image, int n) {
  return std::span(image.bytes).subspan(kRecords + kRecordSize * n).first<kRecordSize>();
}

}  // namespace

void encodeAddressBlock(AddressSettings& settings, ConfigImage& image) {
  image[kTypeBits] |= encodeTypeBits(settings.type);
  image[kMotorBits] |= encodeBitRow(settings.motorMode);
  image[kStopAlertBits] |= encodeBitRow(settings.stopAlert);
  for (int n = 0; n < kAddressCount; ++n) {
    image[kToneTypes + n] = encodeToneTypes(settings.toneType[n]);
    settings.alertType[n] = kForcedAlertType;
    image[kAlertBytes + n] = encodeAlertByte(settings.alertType[n], settings.alertMusic[n]);
    encodeRecord(n, settings.status[n], settings.address[n], recordOf(image, n));
    image[kUrgent + n] = settings.urgent[n];
  }
}

void decodeAddressBlock(const ConfigImage& image, AddressSettings& settings) {
  decodeBitRow(image[kTypeBits], settings.type);
  decodeBitRow(image[kMotorBits], settings.motorMode);
  decodeBitRow(image[kStopAlertBits], settings.stopAlert);
  for (int n = 0; n < kAddressCount; ++n) {
    decodeToneTypes(image[kToneTypes + n], settings.toneType[n]);
    decodeAlertByte(image[kAlertBytes + n], settings.alertType[n], settings.alertMusic[n]);
    decodeRecord(recordOf(image, n), settings.status[n], settings.address[n]);
    settings.urgent[n] = image[kUrgent + n];
  }
}

}  // namespace pager
