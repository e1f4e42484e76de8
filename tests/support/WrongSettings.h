#pragma once
// Settings that no pager and no image file may get, each with the one problem the settings check
// finds in it. Each sets the pager language it depends on. pagerctl and the window both run this table, so
// that neither lets through what the other refuses.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "image/PagerSettings.h"

namespace pager::test {

struct WrongSetting {
  std::string name;
  std::function<void(PagerSettings&)> apply;  // to settings that are right otherwise
  std::string path;                           // the setting, as the settings document names it
  std::string message;                        // what is wrong with it, as pagerctl words it
  // An image keeps it as it is, so that it reaches pagerctl write too.
  bool keptByImage = false;
};

// Test names and failures show the case's name, not its bytes.
inline void PrintTo(const WrongSetting& setting, std::ostream* out) { *out << setting.name; }

inline void putHeadText(PagerSettings& settings, int entry, const std::string& bytes) {
  HeadText& text = settings.messageHeads.headText[static_cast<std::size_t>(entry)];
  text.fill(0);
  std::copy(bytes.begin(), bytes.end(), text.begin());
}

inline std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

inline std::vector<WrongSetting> wrongSettings() {
  return {
      {"FrequencyOfOtherCharacters", [](PagerSettings& s) { s.function.frequency = "15x2,825"; },
       "function.frequency",
       R"(expected a frequency ddd.dddd from 021.4000 to 999.9999 (MHz), found "15x2,825")", true},
      {"FrequencyOfSevenCharacters", [](PagerSettings& s) { s.function.frequency = "152.825"; },
       "function.frequency",
       R"(expected a frequency ddd.dddd from 021.4000 to 999.9999 (MHz), found "152.825")", false},
      {"PasswordOfThreeDigits", [](PagerSettings& s) { s.function.handwritePassword = "135"; },
       "function.handwritePassword", R"(expected four digits, found "135")", true},
      {"AddressPastTheLast", [](PagerSettings& s) { s.address.address[0] = 2097152; }, "address.address[0]",
       "2097152 is out of range 0..2097151", false},
      {"AddressEightPastTheLast", [](PagerSettings& s) { s.address.address[7] = 9999999; },
       "address.address[7]", "9999999 is out of range 0..2097151", false},
      {"SerialNumberOfElevenDigits", [](PagerSettings& s) { s.function.serialNumber = "10000000000"; },
       "function.serialNumber", R"(expected up to ten digits, found "10000000000")", false},
      {"SerialNumberWithLetters", [](PagerSettings& s) { s.function.serialNumber = "SN-0042"; },
       "function.serialNumber", R"(expected up to ten digits, found "SN-0042")", true},
      {"KeySetIdOfOtherLetters", [](PagerSettings& s) { s.keySets.tables[2].rows[7].id = "ZQ"; },
       "keySets[2][7].id", R"(expected up to four hexadecimal digits, found "ZQ")", false},
      // "A中" forty times: every character changes the packing's shift.
      {"MixedHeadTextPackedForChinese",
       [](PagerSettings& s) {
         s.function.language = 0;
         putHeadText(s, 5, repeated("A\xD6\xD0", 40));
       },
       "messageHeads.headText[5]", "120 bytes, of which the pager keeps only the first 76 under language 0",
       false},
      {"LongHeadTextPackedForKorean",
       [](PagerSettings& s) {
         s.function.language = 1;
         putHeadText(s, 31, std::string(127, 'k'));
       },
       "messageHeads.headText[31]", "127 bytes, of which the pager keeps only the first 126 under language 1",
       false},
      // GBK 81 40: its first byte without bit 7 ends a packed text.
      {"HeadTextCharacterThatPacksToAnEnd",
       [](PagerSettings& s) {
         s.function.language = 0;
         putHeadText(s, 17, "ab\x81\x40");
       },
       "messageHeads.headText[17]", "the pager reads it back otherwise from byte 2 on, under language 0",
       false},
      // A double-byte character whose second byte is below 0x80 comes back from a Korean logo
      // one byte out of step.
      {"KoreanLogoOutOfStep",
       [](PagerSettings& s) {
         s.function.language = 1;
         s.function.logoText = "\x81\x41";
       },
       "function.logoText", "the pager reads it back otherwise from byte 0 on, under language 1", false},
  };
}

}  // namespace pager::test
