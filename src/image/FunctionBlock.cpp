#include "image/FunctionBlock.h"

#include <algorithm>
#include <array>
#include <utility>

#include "image/ByteField.h"
#include "image/EncodeStamp.h"

// Function settings in the header page. Bits count from 0 (0x01); "c" marks a constant bit.
//
// offset     bits  field
// 0x04       0     less10Messages (read only; written 0)
//            2     dateFormat, bit 0 of the list position
//            3     otaDeleteMessage
//            5     keyTone
//            6     c 1
//            7     errorMessageReceive
// 0x05       0     set for language 7, not read
//            1     unreadMessageAlert
//            2     enableSetWorkingHour
//            3     enableLcdDisplaySelectMenu
//            4     ota (read only; written 1)
//            5, 7  c 1
//            6     messageTitleHead
// 0x06       0     dateFormat > 1
//            1     rxMessageFlashBacklight
//            2     messageSaveProtect
//            3     wordByteMode (written for language 1 only, read for any)
//            4     haveMessageAlert
//            5     numericDisplay
//            6     enableDeleteMessageMenu
//            7     chineseScript (never written for language 1)
// 0x07       0     enableMessageToNotebook
//            1     enableSelectMessageAlarm
//            2     enableLockMessage
//            3     enableSetTime
//            4     enableSelectZoom
//            5     enableSetPrivateTime
//            6     enableStopwatchMenu
// 0x08       0     batteryType
//            1-3   c 1
//            4-5   repeatMessageOperate, ORed in unmasked
//            6     enableSetMotorMode
//            7     set when enableTimeDisplay is 0
// 0x09       2     set when enableTurnOffPager is 0
//            3     lcdType
//            5     pagerOffLcdOnOff
//            6     enableSelectAlertMenu
//            7     buttonType
// 0x0A       -     language
// 0x0B       -     sqlTimeSet x 4 (seconds)
// 0x0C       -     lcdContrast
// 0x0D-0x0F  -     channelWord, most significant first (not read)
// 0x10-0x11  -     bandWord, most significant first (not read)
// 0x12       -     messageUnreadAlertInterval as 15, 30, 60, 120, 240 seconds
// 0x13       -     messageUnreadAlertTimes x 10
// 0x14       -     outOfRangeAlert x 60 (seconds)
// 0x15       0-1   enableDeleteDeskNo, ORed in unmasked
//            5     frequencyMode
//            6     buttonMessageSave
//            7     readMessageDisplayMode
// 0x16       -     lowBatteryAlert
// 0x17       -     selectZoom
// 0x18       -     c 0x28
// 0x19       -     c 0x0A
// 0x1A       -     (lcdTime + 1) x 16
// 0x1B       -     alertTimeSet
// 0x2F       -     c 0x18
// 0x30       -     saveMessageTotal (read as at most 40)
// 0x31-0x44  -     logoText, space padded, byte pairs swapped for language 1
// 0x45       -     c 0x41
// 0x46       2     polarity
//            3-4   baudRate: 00 512, 01 1200, 10 2400
//            5     c 1
// 0x47-0x48  -     0C 20 for PLL, 02 80 for FIX (not read)
// 0x69-0x70  -     frequency, padded with "0"
// 0x71-0x7A  -     serialNumber, zero padded
// 0x7B-0x7E  -     handwritePassword, zero padded
// 0x7F       -     autoDeleteMessageSet as minutes
// 0xA8-0xAF  -     otaPassword, zero padded
// 0xB0-0xB6  -     encodeStamp, see EncodeStamp.h (not read)

namespace pager {
namespace {

constexpr std::size_t kFlags04 = 0x04;
constexpr std::size_t kFlags05 = 0x05;
constexpr std::size_t kFlags06 = 0x06;
constexpr std::size_t kFlags07 = 0x07;
constexpr std::size_t kFlags08 = 0x08;
constexpr std::size_t kFlags09 = 0x09;
constexpr std::size_t kLanguage = 0x0A;
constexpr std::size_t kSqlTimeSet = 0x0B;
constexpr std::size_t kLcdContrast = 0x0C;
constexpr std::size_t kChannelWord = 0x0D;
constexpr std::size_t kBandWord = 0x10;
constexpr std::size_t kUnreadAlertInterval = 0x12;
constexpr std::size_t kUnreadAlertTimes = 0x13;
constexpr std::size_t kOutOfRangeAlert = 0x14;
constexpr std::size_t kFlags15 = 0x15;
constexpr std::size_t kLowBatteryAlert = 0x16;
constexpr std::size_t kSelectZoom = 0x17;
constexpr std::size_t kFixed18 = 0x18;
constexpr std::size_t kFixed19 = 0x19;
constexpr std::size_t kLcdTime = 0x1A;
constexpr std::size_t kAlertTimeSet = 0x1B;
constexpr std::size_t kFixed2F = 0x2F;
constexpr std::size_t kSaveMessageTotal = 0x30;
constexpr std::size_t kLogoText = 0x31;
constexpr std::size_t kLogoTextSize = 20;
constexpr std::size_t kFixed45 = 0x45;
constexpr std::size_t kFlags46 = 0x46;
constexpr std::size_t kSynthesiserMode = 0x47;
constexpr std::size_t kFrequency = 0x69;
constexpr std::size_t kFrequencySize = 8;
constexpr std::size_t kSerialNumber = 0x71;
constexpr std::size_t kAutoDeleteMessageSet = 0x7F;
constexpr std::size_t kHandwritePassword = 0x7B;
constexpr std::size_t kOtaPassword = 0xA8;

// Flag bytes begin with their constant bits; the settings are ORed in on top.
constexpr std::pair<std::size_t, std::uint8_t> kFlagStart[] = {
    {kFlags04, 0x40}, {kFlags05, 0xB0}, {kFlags06, 0x00}, {kFlags07, 0x00},
    {kFlags08, 0x0E}, {kFlags09, 0x00}, {kFlags15, 0x00}, {kFlags46, 0x20},
};

constexpr std::uint8_t kTurkishBit05 = 0x01;  // 0x05 bit 0
constexpr std::uint8_t kWordByteBit06 = 0x08;
constexpr std::uint8_t kChineseScriptBit06 = 0x80;
constexpr std::uint8_t kDateFormatOddBit04 = 0x04;
constexpr std::uint8_t kDateFormatHighBit06 = 0x01;
constexpr unsigned kRepeatMessageShift = 4;
constexpr std::uint8_t kRepeatMessageMask = 0x03;
constexpr std::uint8_t kDeleteDeskNoMask = 0x03;
constexpr std::uint8_t kBaud1200Bit46 = 0x08;
constexpr std::uint8_t kBaud2400Bit46 = 0x10;

constexpr std::uint8_t kKorean = 1;
constexpr std::uint8_t kTurkish = 7;

// ---- single flag bits ------------------------------------------------------------------------

enum class Sense {
  direct,      // bit set when the field is not 0; field = bit
  inverted,    // bit set when the field is 0; field = 1 when the bit is clear
  decodeOnly,  // the encoder writes the constant bit of the starting value
};

struct FlagBit {
  std::size_t offset;
  std::uint8_t mask;
  std::uint8_t FunctionSettings::*field;
  Sense sense;
};

using FS = FunctionSettings;
constexpr FlagBit kFlagBits[] = {
    {kFlags04, 0x01, &FS::less10Messages, Sense::decodeOnly},
    {kFlags04, 0x08, &FS::otaDeleteMessage, Sense::direct},
    {kFlags04, 0x20, &FS::keyTone, Sense::direct},
    {kFlags04, 0x80, &FS::errorMessageReceive, Sense::direct},
    {kFlags05, 0x02, &FS::unreadMessageAlert, Sense::direct},
    {kFlags05, 0x04, &FS::enableSetWorkingHour, Sense::direct},
    {kFlags05, 0x08, &FS::enableLcdDisplaySelectMenu, Sense::direct},
    {kFlags05, 0x10, &FS::ota, Sense::decodeOnly},
    {kFlags05, 0x40, &FS::messageTitleHead, Sense::direct},
    {kFlags06, 0x02, &FS::rxMessageFlashBacklight, Sense::direct},
    {kFlags06, 0x04, &FS::messageSaveProtect, Sense::direct},
    {kFlags06, kWordByteBit06, &FS::wordByteMode, Sense::direct},
    {kFlags06, 0x10, &FS::haveMessageAlert, Sense::direct},
    {kFlags06, 0x20, &FS::numericDisplay, Sense::direct},
    {kFlags06, 0x40, &FS::enableDeleteMessageMenu, Sense::direct},
    {kFlags06, kChineseScriptBit06, &FS::chineseScript, Sense::direct},
    {kFlags07, 0x01, &FS::enableMessageToNotebook, Sense::direct},
    {kFlags07, 0x02, &FS::enableSelectMessageAlarm, Sense::direct},
    {kFlags07, 0x04, &FS::enableLockMessage, Sense::direct},
    {kFlags07, 0x08, &FS::enableSetTime, Sense::direct},
    {kFlags07, 0x10, &FS::enableSelectZoom, Sense::direct},
    {kFlags07, 0x20, &FS::enableSetPrivateTime, Sense::direct},
    {kFlags07, 0x40, &FS::enableStopwatchMenu, Sense::direct},
    {kFlags08, 0x01, &FS::batteryType, Sense::direct},
    {kFlags08, 0x40, &FS::enableSetMotorMode, Sense::direct},
    {kFlags08, 0x80, &FS::enableTimeDisplay, Sense::inverted},
    {kFlags09, 0x04, &FS::enableTurnOffPager, Sense::inverted},
    {kFlags09, 0x08, &FS::lcdType, Sense::direct},
    {kFlags09, 0x20, &FS::pagerOffLcdOnOff, Sense::direct},
    {kFlags09, 0x40, &FS::enableSelectAlertMenu, Sense::direct},
    {kFlags09, 0x80, &FS::buttonType, Sense::direct},
    {kFlags15, 0x20, &FS::frequencyMode, Sense::direct},
    {kFlags15, 0x40, &FS::buttonMessageSave, Sense::direct},
    {kFlags15, 0x80, &FS::readMessageDisplayMode, Sense::direct},
    {kFlags46, 0x04, &FS::polarity, Sense::direct},
};

void encodeFlagBits(const FunctionSettings& settings, ConfigImage& image) {
  for (const auto& [offset, start] : kFlagStart) image[offset] = start;
  for (const FlagBit& flag : kFlagBits) {
    if (flag.sense == Sense::decodeOnly) continue;
    const bool fieldSet = settings.*flag.field != 0;
    if (fieldSet != (flag.sense == Sense::inverted)) image[flag.offset] |= flag.mask;
  }
}

void decodeFlagBits(const ConfigImage& image, FunctionSettings& settings) {
  for (const FlagBit& flag : kFlagBits) {
    const bool bitSet = (image[flag.offset] & flag.mask) != 0;
    settings.*flag.field = (flag.sense == Sense::inverted) ? !bitSet : bitSet;
  }
}

// Applied after every bit is in: the Korean pager has no Chinese script but a word/byte mode,
// and the Turkish one is told by a bit of its own.
void applyLanguageRules(std::uint8_t language, ConfigImage& image) {
  if (language == kKorean) {
    image[kFlags06] &= static_cast<std::uint8_t>(~kChineseScriptBit06);
  } else {
    image[kFlags06] &= static_cast<std::uint8_t>(~kWordByteBit06);
  }
  if (language == kTurkish) image[kFlags05] |= kTurkishBit05;
}

// ---- fields of more than one bit in the flag bytes -------------------------------------------

void encodeDateFormat(std::uint8_t dateFormat, ConfigImage& image) {
  if ((dateFormat & 1) != 0) image[kFlags04] |= kDateFormatOddBit04;
  if (dateFormat > 1) image[kFlags06] |= kDateFormatHighBit06;
}
std::uint8_t decodeDateFormat(const ConfigImage& image) {
  const bool odd = (image[kFlags04] & kDateFormatOddBit04) != 0;
  const bool high = (image[kFlags06] & kDateFormatHighBit06) != 0;
  return static_cast<std::uint8_t>(odd + 2 * high);
}

// Both are ORed in without a mask, so a list without a selection (255) spills into the
// neighbouring bits; the pager has always been programmed that way.
void encodeRepeatMessageOperate(std::uint8_t value, ConfigImage& image) {
  image[kFlags08] |= low8(std::uint32_t{value} << kRepeatMessageShift);
}
std::uint8_t decodeRepeatMessageOperate(const ConfigImage& image) {
  return (image[kFlags08] >> kRepeatMessageShift) & kRepeatMessageMask;
}
void encodeDeleteDeskNo(std::uint8_t value, ConfigImage& image) { image[kFlags15] |= value; }
std::uint8_t decodeDeleteDeskNo(const ConfigImage& image) { return image[kFlags15] & kDeleteDeskNoMask; }

void encodeBaudRate(std::uint8_t baudRate, ConfigImage& image) {
  if (baudRate == 1) image[kFlags46] |= kBaud1200Bit46;
  if (baudRate == 2) image[kFlags46] |= kBaud2400Bit46;
}
void decodeBaudRate(const ConfigImage& image, std::uint8_t& baudRate) {
  const bool b1200 = (image[kFlags46] & kBaud1200Bit46) != 0;
  const bool b2400 = (image[kFlags46] & kBaud2400Bit46) != 0;
  if (b1200 && b2400) return;  // no such rate: keep the setting
  baudRate = b2400 ? 2 : (b1200 ? 1 : 0);
}

// ---- value bytes -----------------------------------------------------------------------------

// A byte holding a field times a unit (seconds per step, times per step); read back by division.
struct ScaledByte {
  std::size_t offset;
  std::uint8_t FunctionSettings::*field;
  std::uint32_t unit;
};

// The language is one of them: decodeFunctionSettings reads them all before the logo text, which
// is decoded with the language, so their order here does not matter.
constexpr ScaledByte kScaledBytes[] = {
    {kLanguage, &FS::language, 1},
    {kSqlTimeSet, &FS::sqlTimeSet, 4},
    {kUnreadAlertTimes, &FS::messageUnreadAlertTimes, 10},
    {kOutOfRangeAlert, &FS::outOfRangeAlert, 60},
    {kSelectZoom, &FS::selectZoom, 1},
    {kAlertTimeSet, &FS::alertTimeSet, 1},
};

// The two lists held on 32 bits (-1 without a selection); their low byte is written.
struct WideByte {
  std::size_t offset;
  std::int32_t FunctionSettings::*field;
};
constexpr WideByte kWideBytes[] = {
    {kLcdContrast, &FS::lcdContrast},
    {kLowBatteryAlert, &FS::lowBatteryAlert},
};

void encodeValueBytes(const FunctionSettings& settings, ConfigImage& image) {
  for (const ScaledByte& b : kScaledBytes) image[b.offset] = low8(settings.*b.field * b.unit);
  for (const WideByte& b : kWideBytes) image[b.offset] = low8(static_cast<std::uint32_t>(settings.*b.field));
}

void decodeValueBytes(const ConfigImage& image, FunctionSettings& settings) {
  for (const ScaledByte& b : kScaledBytes)
    settings.*b.field = static_cast<std::uint8_t>(image[b.offset] / b.unit);
  for (const WideByte& b : kWideBytes) settings.*b.field = image[b.offset];
}

constexpr std::array<std::uint8_t, 5> kUnreadIntervalSeconds{15, 30, 60, 120, 240};

void encodeUnreadAlertInterval(std::uint8_t position, ConfigImage& image) {
  image[kUnreadAlertInterval] =
      position < kUnreadIntervalSeconds.size() ? kUnreadIntervalSeconds[position] : 0;
}
void decodeUnreadAlertInterval(const ConfigImage& image, std::uint8_t& position) {
  const auto* found =
      std::find(kUnreadIntervalSeconds.begin(), kUnreadIntervalSeconds.end(), image[kUnreadAlertInterval]);
  if (found != kUnreadIntervalSeconds.end()) {
    position = static_cast<std::uint8_t>(found - kUnreadIntervalSeconds.begin());
  }
}

// List position n stands for 8 x (n + 1) seconds; the byte counts half seconds.
void encodeLcdTime(std::uint8_t lcdTime, ConfigImage& image) {
  image[kLcdTime] = low8((std::uint32_t{lcdTime} + 1) * 16);
}
std::uint8_t decodeLcdTime(const ConfigImage& image) {
  return static_cast<std::uint8_t>(image[kLcdTime] / 16 - 1);
}

constexpr std::uint8_t kMaxSaveMessageTotal = 40;

std::uint8_t decodeSaveMessageTotal(const ConfigImage& image) {
  return std::min(image[kSaveMessageTotal], kMaxSaveMessageTotal);
}

// Positions 1-4 are 2-5 minutes, positions from 5 on are steps of 5 minutes from 10.
std::uint8_t autoDeleteMinutes(std::uint8_t position) {
  if (position == 0) return 0;
  if (position <= 4) return static_cast<std::uint8_t>(position + 1);
  return low8((std::uint32_t{position} - 4) * 5 + 5);
}
std::uint8_t autoDeletePosition(std::uint8_t minutes) {
  if (minutes == 0) return 0;
  if (minutes <= 5) return static_cast<std::uint8_t>(minutes - 1);
  return static_cast<std::uint8_t>((minutes - 5) / 5 + 4);
}

void encodeFixedBytes(std::uint8_t frequencyMode, ConfigImage& image) {
  image[kFixed18] = 0x28;
  image[kFixed19] = 0x0A;
  image[kFixed2F] = 0x18;
  image[kFixed45] = 0x41;
  const bool pll = frequencyMode != 0;
  image[kSynthesiserMode] = pll ? 0x0C : 0x02;
  image[kSynthesiserMode + 1] = pll ? 0x20 : 0x80;
}

// ---- frequency, channelWord and bandWord -------------------------------------------------------

constexpr std::uint32_t kIntermediateUnits = 214'000;  // 21.4 MHz in units of 100 Hz
constexpr std::uint32_t kHighBandUnits = 8'000'000;    // 800 MHz
constexpr std::uint32_t kMidBandUnits = 2'000'000;     // 200 MHz

// The text ddd.dddd in units of 100 Hz. Every character is taken as a digit, whatever it is,
// and the point's place is skipped.
std::uint32_t frequencyUnits(std::span<const std::uint8_t> text) {
  constexpr std::array<std::uint32_t, kFrequencySize> kWeights{1'000'000, 100'000, 10'000, 0,
                                                               1'000,     100,     10,     1};
  std::uint32_t units = 0;
  for (std::size_t i = 0; i < kWeights.size(); ++i) units += kWeights[i] * low8(text[i] - std::uint32_t{'0'});
  return units;
}

// Unsigned on purpose: a frequency below 21.4 MHz wraps around, as the pager expects.
std::uint32_t channelWord(std::uint32_t units) {
  const std::uint32_t offset = units - kIntermediateUnits;
  return units < kHighBandUnits ? offset / 25 : offset / 5 / 25;
}

std::uint16_t bandWord(std::uint32_t units) {
  if (units < kMidBandUnits) return 0x0500;
  return units < kHighBandUnits ? 0x0780 : 0x0280;
}

void encodeFrequency(const std::string& frequency, ConfigImage& image) {
  const auto text = std::span(image.bytes).subspan(kFrequency, kFrequencySize);
  writeText(text, frequency, '0');
  const std::uint32_t units = frequencyUnits(text);
  const std::uint32_t channel = channelWord(units);
  image[kChannelWord] = low8(channel >> 16);
  image[kChannelWord + 1] = low8(channel >> 8);
  image[kChannelWord + 2] = low8(channel);
  const std::uint16_t band = bandWord(units);
  image[kBandWord] = low8(band >> 8);
  image[kBandWord + 1] = low8(band);
}

// ---- texts -----------------------------------------------------------------------------------

struct TextField {
  std::size_t offset;
  std::size_t size;
  std::string FunctionSettings::*field;
};
constexpr TextField kZeroPaddedTexts[] = {
    {kSerialNumber, 10, &FS::serialNumber},
    {kHandwritePassword, 4, &FS::handwritePassword},
    {kOtaPassword, 8, &FS::otaPassword},
};

void encodeTexts(const FunctionSettings& settings, ConfigImage& image) {
  for (const TextField& t : kZeroPaddedTexts) {
    writeText(std::span(image.bytes).subspan(t.offset, t.size), settings.*t.field, 0);
  }
}

void decodeTexts(const ConfigImage& image, FunctionSettings& settings) {
  for (const TextField& t : kZeroPaddedTexts)
    readText(std::span(image.bytes).subspan(t.offset, t.size), settings.*t.field);
  readText(std::span(image.bytes).subspan(kFrequency, kFrequencySize), settings.frequency);
}

// The logo is handled in a work area one byte longer than its place, so that a lead byte in
// the last position swaps with a zero: the text then ends after 19 bytes.
using LogoWork = std::array<std::uint8_t, kLogoTextSize + 1>;

// The Korean pager stores each double-byte character with its two bytes exchanged.
void swapCharacterPairs(LogoWork& work) {
  for (std::size_t i = 0; i < kLogoTextSize;) {
    if (work[i] >= 0x80) {
      std::swap(work[i], work[i + 1]);
      i += 2;
    } else {
      i += 1;
    }
  }
}

// The logo's place in the image, from a work area.
LogoWork logoPlace(const std::string& logoText, std::uint8_t language) {
  LogoWork work{};
  writeText(std::span(work).first(kLogoTextSize), logoText, kLogoTextPad);
  if (language == kKorean) swapCharacterPairs(work);
  return work;
}

// The logo text of the place at `place`.
void readLogoPlace(const std::uint8_t* place, std::uint8_t language, std::string& logoText) {
  LogoWork work{};
  std::copy_n(place, kLogoTextSize, work.begin());
  if (language == kKorean) swapCharacterPairs(work);
  readText(work, logoText);
}

void encodeLogoText(const std::string& logoText, std::uint8_t language, ConfigImage& image) {
  const LogoWork work = logoPlace(logoText, language);
  std::copy_n(work.begin(), kLogoTextSize, image.bytes.begin() + kLogoText);
}

void decodeLogoText(const ConfigImage& image, std::uint8_t language, std::string& logoText) {
  readLogoPlace(image.bytes.data() + kLogoText, language, logoText);
}

}  // namespace

void encodeFunctionSettings(const FunctionSettings& settings, ConfigImage& image, const LocalTime& stamp) {
  encodeFlagBits(settings, image);
  encodeDateFormat(settings.dateFormat, image);
  encodeRepeatMessageOperate(settings.repeatMessageOperate, image);
  encodeDeleteDeskNo(settings.enableDeleteDeskNo, image);
  encodeBaudRate(settings.baudRate, image);
  applyLanguageRules(settings.language, image);

  encodeValueBytes(settings, image);
  encodeUnreadAlertInterval(settings.messageUnreadAlertInterval, image);
  encodeLcdTime(settings.lcdTime, image);
  image[kSaveMessageTotal] = settings.saveMessageTotal;
  image[kAutoDeleteMessageSet] = autoDeleteMinutes(settings.autoDeleteMessageSet);
  encodeFixedBytes(settings.frequencyMode, image);

  encodeFrequency(settings.frequency, image);
  encodeLogoText(settings.logoText, settings.language, image);
  encodeTexts(settings, image);
  writeEncodeStamp(stampAt(stamp), image);
}

std::string logoTextReadBack(const std::string& logoText, std::uint8_t language) {
  std::string readBack;
  readLogoPlace(logoPlace(logoText, language).data(), language, readBack);
  return readBack;
}

void decodeFunctionSettings(const ConfigImage& image, FunctionSettings& settings) {
  decodeFlagBits(image, settings);
  settings.dateFormat = decodeDateFormat(image);
  settings.repeatMessageOperate = decodeRepeatMessageOperate(image);
  settings.enableDeleteDeskNo = decodeDeleteDeskNo(image);
  decodeBaudRate(image, settings.baudRate);

  decodeValueBytes(image, settings);
  decodeUnreadAlertInterval(image, settings.messageUnreadAlertInterval);
  settings.lcdTime = decodeLcdTime(image);
  settings.saveMessageTotal = decodeSaveMessageTotal(image);
  settings.autoDeleteMessageSet = autoDeletePosition(image[kAutoDeleteMessageSet]);

  decodeLogoText(image, settings.language, settings.logoText);
  decodeTexts(image, settings);
}

}  // namespace pager
