/*
 * Turns a pager's settings into the list of pages that call each of its enabled addresses.
 * testPagesOf checks bit rate and polarity, then walks the addresses and their tones, and
 * addTonePage adds a page for each tone in use once its text has passed a trial encoding. The
 * first fault ends the walk, and refused builds a new result holding just the message, so a
 * half-filled list never gets out. The time is an argument, so the default texts do not depend on
 * a clock read here.
 */
#include "paging/TestPages.h"

#include <cstdio>

#include "paging/MessageData.h"

namespace pager {

namespace {

// The items of an address's tone type list.
constexpr std::uint8_t kToneAlpha = 0;
constexpr std::uint8_t kToneNumeric = 1;
constexpr std::uint8_t kToneOnly = 2;
constexpr std::uint8_t kEnabled = 1;
// The items of the polarity list.
constexpr std::uint8_t kPolarityNormal = 0;
constexpr std::uint8_t kPolarityInverted = 1;

std::string clockText(const LocalTime& time, char separator) {
  // Five characters and the terminator fit in the eight bytes; 9 hours 5 minutes with a colon
  // gives 09:05.
  char text[8];
  std::snprintf(text, sizeof text, "%02d%c%02d", time.hour, separator, time.minute);
  return text;
}

// Every value beyond the three known types counts as a disabled tone, not as a fault.
std::optional<PageKind> kindOfTone(std::uint8_t toneType) {
  switch (toneType) {
    case kToneAlpha:
      return PageKind::alphanumeric;
    case kToneNumeric:
      return PageKind::numeric;
    case kToneOnly:
      return PageKind::toneOnly;
    default:
      return std::nullopt;  // the tone is disabled
  }
}

TestPagesResult refused(std::string message) {
  TestPagesResult result;
  result.ok = false;
  result.message = std::move(message);
  return result;
}

std::string addressPath(int index) { return "address.address[" + std::to_string(index) + "]"; }

// The tone's page, its text checked against its alphabet.
std::optional<std::string> addTonePage(TestPagesResult& result, const PagerSettings& settings, int index,
                                       int tone, const std::optional<std::string>& text,
                                       const LocalTime& time) {
  const std::optional<PageKind> kind = kindOfTone(settings.address.toneType[index][tone]);
  // An empty return means there is no fault, which covers both a skipped tone and an added page.
  if (!kind) return std::nullopt;
  const std::uint32_t address = settings.address.address[index];
  // The text starts empty and stays so for a tone-only page, even when the caller gave a text for
  // all pages.
  PocsagPage page{address, tone, *kind, ""};
  if (*kind != PageKind::toneOnly)
    page.text = text ? *text : defaultTestText(*kind, address, settings.function.serialNumber, time);
  // Called just for its verdict, and the encoded data is dropped. This way a bad character is
  // reported with its address and tone before anything is sent.
  if (const MessageDataResult data = messageData(page); !data.ok)
    return addressPath(index) + " (" + std::to_string(address) + ") tone " + functionLetter(tone) + " (" +
           pageKindName(*kind) + "): " + data.message;
  result.pages.push_back(std::move(page));
  return std::nullopt;
}

}  // namespace

std::optional<int> bitRateOfSetting(std::uint8_t baudRate) {
  // The setting is an index into the rate table, so the bound is tested before the lookup: 1 gives
  // 1200, 7 gives nothing.
  if (baudRate >= std::size(kPocsagRates)) return std::nullopt;
  return kPocsagRates[baudRate];
}

std::string defaultTestText(PageKind kind, std::uint32_t address, const std::string& serialNumber,
                            const LocalTime& time) {
  if (kind == PageKind::toneOnly) return "";
  const bool numeric = kind == PageKind::numeric;
  std::string text = numeric ? "" : "TEST ";
  // Each part brings its own trailing space, so a missing serial number leaves no gap: TEST
  // 1234567 14:05.
  text += std::to_string(address) + " ";
  if (!serialNumber.empty()) text += serialNumber + " ";
  return text + clockText(time, numeric ? '-' : ':');
}

TestPagesResult testPagesOf(const PagerSettings& settings, const std::optional<std::string>& text,
                            const LocalTime& time) {
  const FunctionSettings& function = settings.function;
  const std::optional<int> bitRate = bitRateOfSetting(function.baudRate);
  if (!bitRate)
    return refused("function.baudRate: " + std::to_string(function.baudRate) +
                   " has no bit rate (0: 512, 1: 1200, 2: 2400)");
  if (function.polarity != kPolarityNormal && function.polarity != kPolarityInverted)
    return refused("function.polarity: " + std::to_string(function.polarity) +
                   " is neither normal (0) nor inverted (1)");
  TestPagesResult result;
  result.bitRate = *bitRate;
  result.polarity = function.polarity == kPolarityInverted ? Polarity::inverted : Polarity::normal;
  // Eight zeros count as no frequency and become the empty text that stands for none.
  result.frequency = function.frequency == "00000000" ? "" : function.frequency;
  for (int index = 0; index < kAddressCount; ++index) {
    // Skipped before the range check, so a number such as 9999999 in a disabled slot does not
    // refuse the pager.
    if (settings.address.status[index] != kEnabled) continue;
    const std::uint32_t address = settings.address.address[index];
    if (address > kMaxPocsagAddress)
      return refused(addressPath(index) + ": " + std::to_string(address) + " is past " +
                     std::to_string(kMaxPocsagAddress) + ", the largest address a page calls");
    // Tones run inside addresses, which keeps the pages of one address together; pagedAddresses
    // relies on that order.
    for (int tone = 0; tone < kToneCount; ++tone)
      if (std::optional<std::string> problem = addTonePage(result, settings, index, tone, text, time))
        return refused(std::move(*problem));
  }
  // Also reached when addresses are enabled but all their tones are disabled.
  if (result.pages.empty())
    return refused("address.status: the image enables no receive address with a tone");
  return result;
}

}  // namespace pager
