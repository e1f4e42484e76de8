#pragma once
// The test page a pager's own settings call for: every receive address it has enabled, each
// with every tone (A to D) that address does not disable, as that tone's type (alphanumeric,
// numeric or tone only) has it, at the pager's bit rate and polarity.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/LocalTime.h"
#include "image/PagerSettings.h"
#include "paging/PageAudio.h"
#include "paging/PocsagPage.h"

namespace pager {

struct TestPagesResult {
  bool ok = true;
  // On a fault, the setting and why: "address.address[2]: 9999999 is past 2097151, the largest
  // address a page calls", "function.baudRate: 7 has no bit rate (0: 512, 1: 1200, 2: 2400)".
  std::string message;
  std::vector<PocsagPage> pages;  // in the order of the addresses, then of the tones
  int bitRate = 1200;
  Polarity polarity = Polarity::normal;
  std::string frequency;  // the pager's receive frequency, MHz as "ddd.dddd"; "" for none
};

// "TEST 1234567 0000012345 14:05" for an alphanumeric page, "1234567 0000012345 14-05" for a
// numeric one (its set has no letters nor colon), "" for a tone-only one. A missing serial number
// is left out.
std::string defaultTestText(PageKind kind, std::uint32_t address, const std::string& serialNumber,
                            const LocalTime& time);

// The pages of `settings` carrying `text`, or, without one, each its defaultTestText. A text a
// page's alphabet cannot send is refused, naming the address, the tone and the character.
TestPagesResult testPagesOf(const PagerSettings& settings, const std::optional<std::string>& text,
                            const LocalTime& time);

// The bit rate of the image's baudRate list item (512, 1200 or 2400), nothing for any other.
std::optional<int> bitRateOfSetting(std::uint8_t baudRate);

}  // namespace pager
