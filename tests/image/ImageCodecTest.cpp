/*
 * Checks the encoding of a whole PagerSettings into a ConfigImage and the decoding back. Builders
 * make settings that already have the form the decoders return; encodeImage writes them with a
 * time stamp from the clock it is given, and decodeSettings and decodeKeySets read them back.
 * Comparing settings covers the meaning of the bytes, while comparing images shows which bytes an
 * encode writes and which it keeps. A fixed clock makes two encodes of the same settings
 * comparable byte for byte.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include "ImageTestSupport.h"
#include "image/ImageCodec.h"
#include "support/TestTime.h"

namespace pager {
namespace {

using test::asBytes;
using test::Bytes;
using test::hexBytes;
using test::imageBytes;
using test::kTestLocalTime;
using test::repeated;

// The bytes after the text stay zero. Nothing is cut here, so the text must not be longer than an
// entry, which is 128 bytes.
HeadText headText(std::string_view text) {
  HeadText entry{};
  std::copy(text.begin(), text.end(), entry.begin());
  return entry;
}

// Settings as the decoder gives them back: the forced and constant fields already hold what
// the image makes of them, texts fill their places.
PagerSettings fullSettings(std::uint8_t language) {
  PagerSettings s;
  FunctionSettings& f = s.function;
  f.language = language;
  f.frequency = "451.0125";
  f.frequencyMode = 1;
  f.baudRate = 2;
  f.polarity = 1;
  // Filled with blanks to 20 bytes because a logo is read back at that full width; a shorter text
  // would return padded and fail the comparison.
  f.logoText = "ACME PAGER 2026     ";
  f.serialNumber = "0000012345";
  f.handwritePassword = "4321";
  f.otaPassword = "OTA12345";
  f.keyTone = 1;
  f.dateFormat = 3;
  f.alertTimeSet = 99;
  f.lcdContrast = 63;
  f.pagerOffLcdOnOff = 1;
  f.lcdTime = 11;
  f.lcdType = 0;
  f.lowBatteryAlert = 4;
  f.batteryType = 1;
  f.numericDisplay = 1;
  f.messageTitleHead = 1;
  f.sqlTimeSet = 60;
  f.repeatMessageOperate = 2;
  f.messageSaveProtect = 1;
  f.rxMessageFlashBacklight = 1;
  f.errorMessageReceive = 1;
  f.outOfRangeAlert = 4;
  f.haveMessageAlert = 1;
  f.unreadMessageAlert = 1;
  f.messageUnreadAlertInterval = 4;
  f.messageUnreadAlertTimes = 25;
  f.buttonType = 1;
  f.otaDeleteMessage = 1;
  f.buttonMessageSave = 1;
  f.autoDeleteMessageSet = 51;
  f.enableDeleteDeskNo = 3;
  f.saveMessageTotal = 40;
  f.readMessageDisplayMode = 1;
  f.selectZoom = 2;
  f.enableSelectAlertMenu = f.enableTurnOffPager = f.enableSelectZoom = f.enableLockMessage = 1;
  f.enableDeleteMessageMenu = f.enableSetWorkingHour = f.enableSetMotorMode = f.enableSetTime = 1;
  f.enableMessageToNotebook = f.enableStopwatchMenu = f.enableLcdDisplaySelectMenu = 1;
  f.enableTimeDisplay = 0;
  f.enableSelectMessageAlarm = 1;
  f.ota = 1;

  AddressSettings& a = s.address;
  for (int n = 0; n < kAddressCount; ++n) {
    // Gives 1234567 up to 1241567 for the eight addresses, below the largest accepted value of
    // 2097151.
    a.address[n] = 1234567 + 1000 * static_cast<std::uint32_t>(n);
    a.status[n] = n % 2 == 0;
    a.type[n] = n >= 4;
    a.toneType[n] = {static_cast<std::uint8_t>(n % 4), 1, 2, 3};
    a.motorMode[n] = n % 3 == 0;
    a.stopAlert[n] = n % 2;
    a.urgent[n] = static_cast<std::uint8_t>(n % 6);
    // The encoder forces this field to 1, so another value here would not survive the round trip.
    a.alertType[n] = 1;
    a.alertMusic[n] = static_cast<std::uint8_t>(n + 1);
  }

  MessageHeadSettings& m = s.messageHeads;
  for (int k = 0; k < kHeadCount; ++k) {
    m.enable[k] = k % 3 == 0;
    m.music[k] = static_cast<std::uint8_t>(k % 13);
    // Forced to 1 by the encoder, like alertType above.
    m.rxMesg[k] = 1;
    m.headText[k] = headText("Head " + std::to_string(k));
  }

  for (int t = 0; t < kKeySetCount; ++t) {
    for (int r = 0; r < kKeySetRows; ++r) {
      KeySetRow& row = s.keySets.tables[t].rows[r];
      // Numbers the rows through all tables, 0 to 399, so that each row gets its own content and a
      // misplaced record shows up.
      const int n = t * kKeySetRows + r;
      // Each fifth row is an empty one and must say 0000, since that is what an empty id is read
      // back as. The others are 1001 to 1399, exactly four characters, so the encoder neither pads
      // nor cuts them.
      row.id = n % 5 == 0 ? "0000" : std::to_string(1000 + n);
      // The dots vary the length up to 38 bytes (6 + 3 + 29). That stays under the 42 a name can
      // hold, yet passes the 11 bytes kept in the id record, so both halves of the name storage
      // are used.
      row.tableName = "Table " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 30), '.');
      row.keyEnable = {static_cast<std::uint8_t>(n & 1), static_cast<std::uint8_t>((n >> 1) & 1), 1, 0};
    }
  }
  return s;
}

PagerSettings chineseSettings() {
  PagerSettings s = fullSettings(0);
  s.function.logoText =
      "\xD6\xD0\xCE\xC4\xBA\xF4\xBB\xFA"
      "A1"
      "          ";  // Chinese + letters
  s.function.chineseScript = 1;
  s.messageHeads.headText[0] = headText(
      "\xD6\xD0\xCE\xC4"
      "ABC"
      "\xB0\xA1");
  // The longest double-byte text that survives packing: one shift byte and 63 pairs take 127 of
  // the 128 bytes, and a 64th pair would be dropped.
  s.messageHeads.headText[31] = headText(repeated("\xBA\xF4", 63));
  // The last row of the last table with a name of the full 42 bytes, so the very end of the name
  // area is filled.
  s.keySets.tables[9].rows[39].tableName = repeated("\xD6\xD0", 21);
  return s;
}

PagerSettings koreanSettings() {
  PagerSettings s = fullSettings(1);
  s.function.logoText =
      "\xC7\xD1\xB1\xB9"
      "KOREA"
      "           ";
  s.function.wordByteMode = 1;
  s.messageHeads.headText[7] = headText("\xC7\xD1\xB1\xB9\xBE\xEE");
  return s;
}

PagerSettings englishSettings() {
  PagerSettings s = fullSettings(2);
  s.function.logoText = "WELCOME TO PAGING!!!";
  // A full entry of 128 letters comes back whole only because language 2 copies the texts.
  // Packing, as for languages 0 and 1, would cut it to 126.
  s.messageHeads.headText[12] = headText(std::string(128, 'M'));
  return s;
}

// What LOAD makes of an image: the initial settings, then both decoders.
PagerSettings decoded(const ConfigImage& image) {
  PagerSettings settings;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);
  return settings;
}

struct RoundTripCase {
  const char* name;
  std::function<PagerSettings()> settings;

  // GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
  // instead of the raw bytes of the case.
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, DecodeGivesBackWhatWasEncoded) {
  PagerSettings original = GetParam().settings();
  ConfigImage image;
  encodeImage(original, image, kTestLocalTime);
  PagerSettings back = decoded(image);
  EXPECT_EQ(back.function, original.function);
  EXPECT_EQ(back.address, original.address);
  EXPECT_EQ(back.messageHeads, original.messageHeads);
  EXPECT_EQ(back.keySets, original.keySets);

  // Encoding the decoded settings over the same image must change nothing. This also catches bits
  // that an encode would add to old content instead of replacing it.
  ConfigImage again = image;
  encodeImage(back, again, kTestLocalTime);
  EXPECT_EQ(again, image);
}

INSTANTIATE_TEST_SUITE_P(Settings, RoundTripTest,
                         ::testing::Values(RoundTripCase{"Chinese", chineseSettings},
                                           RoundTripCase{"Korean", koreanSettings},
                                           RoundTripCase{"English", englishSettings}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageCodecTest, InitialRoundTripNeedsForcedFields) {
  // The initial settings differ from their decode only where the encoder forces values.
  PagerSettings original;
  // Copied before the encode, so that the expectation rests on the initial values and the changes
  // listed here, not on anything the encoder writes into the settings.
  PagerSettings expected = original;
  expected.address.alertType.fill(1);
  expected.messageHeads.rxMesg.fill(1);
  expected.function.ota = 1;
  expected.function.logoText = std::string(20, ' ');
  expected.function.frequency = "00000000";
  expected.keySets = {};
  for (KeySetTable& table : expected.keySets.tables) {
    // An empty id is stored as four FF bytes, and those are read back as 0000.
    for (KeySetRow& row : table.rows) row.id = "0000";
  }
  ConfigImage image;
  encodeImage(original, image, kTestLocalTime);
  PagerSettings back = decoded(image);
  EXPECT_EQ(back, expected);
}

TEST(ImageCodecTest, KoreanLogoIsStoredPairSwapped) {
  PagerSettings settings = koreanSettings();
  ConfigImage image;
  encodeImage(settings, image, kTestLocalTime);
  // The two bytes of each character change places: C7 D1 B1 B9 in the settings is stored as D1 C7
  // B9 B1.
  EXPECT_EQ(imageBytes(image, 0x31, 4), hexBytes("D1 C7 B9 B1"));
  EXPECT_EQ(image[0x06] & 0x88, 0x08);  // word/byte mode, no Chinese script
}

TEST(ImageCodecTest, EncodeAfterStartUpWithoutDefaultFile) {
  PagerSettings settings;
  ConfigImage image;
  encodeImage(settings, image, kTestLocalTime);
  EXPECT_TRUE(image.hasMagic());
  // Between the fixed A5 and 52 stand the year since 2000, month, day, hour and minute as plain
  // binary numbers: 0E is hour 14.
  EXPECT_EQ(imageBytes(image, 0xB0, 7), hexBytes("A5 1A 03 07 0E 05 52"));
  // The encoder does not write 0xB7 to 0xFF; they are zero because a new image starts as zeros.
  EXPECT_EQ(imageBytes(image, 0xB7, 0x100 - 0xB7), Bytes(0x100 - 0xB7, 0));
  for (int n = 0; n < kKeySetCount * kKeySetRows; ++n) {
    // An empty row still gets an id of FF bytes; its key bits and the first 11 name bytes are
    // zero.
    ASSERT_EQ(imageBytes(image, 0x1100 + 16 * n, 16),
              hexBytes("FF FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00"));
  }
  EXPECT_EQ(imageBytes(image, 0x2A00, 0x3200), Bytes(0x3200, 0));
}

TEST(ImageCodecTest, LoadedBytesOutsideTheStepsSurviveAnEncode) {
  ConfigImage loaded;
  // Neighbouring bytes differ by 13, so kept bytes are recognised by value and position, which a
  // constant fill would not allow.
  for (std::size_t i = 0; i < kImageSize; ++i) loaded[i] = static_cast<std::uint8_t>(i * 13 + 5);
  ConfigImage fromZero;
  PagerSettings settings = englishSettings();
  encodeImage(settings, fromZero, kTestLocalTime);
  ConfigImage image = loaded;
  encodeImage(settings, image, kTestLocalTime);

  // The gap after the stamp must come from the loaded image. The ranges before and after it must
  // equal the encode over zeros, which proves that nothing of the loaded content remains in them.
  EXPECT_EQ(imageBytes(image, 0xB7, 0x100 - 0xB7), imageBytes(loaded, 0xB7, 0x100 - 0xB7));
  EXPECT_EQ(imageBytes(image, 0, 0xB7), imageBytes(fromZero, 0, 0xB7));
  // The message head texts (32 of 128 bytes, 0x1000) and the id records (400 of 16 bytes, 0x1900)
  // lie next to each other and end at 0x2A00, where the name slots begin.
  EXPECT_EQ(imageBytes(image, 0x100, 0x1000 + 0x1900), imageBytes(fromZero, 0x100, 0x1000 + 0x1900));
  for (std::size_t slot = 0x2A00; slot < kImageSize; slot += 32) {
    ASSERT_EQ(imageBytes(image, slot, 31), imageBytes(fromZero, slot, 31)) << std::hex << slot;
    // A name slot uses 31 of its 32 bytes, and the last one keeps what was loaded.
    ASSERT_EQ(image[slot + 31], loaded[slot + 31]) << std::hex << slot;
  }
}

TEST(ImageCodecTest, TwoEncodesDifferOnlyInTheStampTime) {
  PagerSettings settings = chineseSettings();
  ConfigImage first;
  encodeImage(settings, first, kTestLocalTime);
  ConfigImage second = first;
  // Year, month, day, hour and minute each differ from kTestLocalTime. A shared value would leave
  // its byte equal and make the list below shorter.
  encodeImage(settings, second, FixedLocalTime({2027, 12, 31, 23, 59}));
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (first[i] != second[i]) differing.push_back(i);
  }
  EXPECT_EQ(differing, (std::vector<std::size_t>{0xB1, 0xB2, 0xB3, 0xB4, 0xB5}));
}

// The stamp an encode at time `t` writes, from the C library's own local time.
Bytes localStamp(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0, so a tm_year of 126 is stored as 26 and January as
  // 1.
  return {0xA5,
          static_cast<std::uint8_t>(local.tm_year - 100),
          static_cast<std::uint8_t>(local.tm_mon + 1),
          static_cast<std::uint8_t>(local.tm_mday),
          static_cast<std::uint8_t>(local.tm_hour),
          static_cast<std::uint8_t>(local.tm_min),
          0x52};
}

TEST(ImageCodecTest, SystemLocalTimeStampsTheLocalTimeInTheStampBytesOnly) {
  PagerSettings settings = koreanSettings();
  ConfigImage first;
  encodeImage(settings, first, FixedLocalTime({2000, 1, 1, 0, 0}));
  ConfigImage second = first;
  // A minute may turn during the encode: the stamp holds the time before it or after it.
  const Bytes before = localStamp(std::time(nullptr));
  encodeImage(settings, second, SystemLocalTime());
  const Bytes after = localStamp(std::time(nullptr));
  for (std::size_t i = 0; i < kImageSize; ++i) {
    // Just the five time bytes are left out; the fixed bytes 0xB0 and 0xB6 around them are
    // compared too.
    if (i < 0xB1 || i > 0xB5) {
      ASSERT_EQ(first[i], second[i]) << std::hex << i;
    }
  }
  const Bytes stamp = imageBytes(second, 0xB0, 7);
  EXPECT_TRUE(stamp == before || stamp == after)
      << ::testing::PrintToString(stamp) << " is neither " << ::testing::PrintToString(before) << " nor "
      << ::testing::PrintToString(after);
}

TEST(ImageCodecTest, ErasedImageDecodes) {
  ConfigImage image;
  image.bytes.fill(0xFF);
  PagerSettings settings;
  // These three presets differ from zero so that the checks below can tell a field the decoder
  // left alone from one it wrote.
  settings.messageHeads.music.fill(9);
  settings.function.baudRate = 2;
  settings.function.messageUnreadAlertInterval = 3;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);

  const FunctionSettings& f = settings.function;
  EXPECT_EQ(f.language, 255);
  EXPECT_EQ(f.logoText, std::string(20, '\xFF'));
  EXPECT_EQ(f.frequency, std::string(8, '\xFF'));
  EXPECT_EQ(f.baudRate, 2);                    // bits 3-4 = 11: kept
  EXPECT_EQ(f.messageUnreadAlertInterval, 3);  // unknown code: kept
  EXPECT_EQ(f.saveMessageTotal, 40);
  EXPECT_EQ(f.lcdTime, 14);
  EXPECT_EQ(f.dateFormat, 3);
  EXPECT_EQ(f.enableTimeDisplay, 0);
  EXPECT_EQ(f.autoDeleteMessageSet, 54);
  EXPECT_EQ(f.lcdContrast, 255);

  const AddressSettings& a = settings.address;
  for (int n = 0; n < kAddressCount; ++n) {
    // All 21 bits of the address set, 2^21 - 1.
    EXPECT_EQ(a.address[n], 2097151u);
    EXPECT_EQ(a.status[n], 1);
    EXPECT_EQ(a.type[n], 1);
    // The decoder reports the stored bits; the value 1 is forced by the encoder alone.
    EXPECT_EQ(a.alertType[n], 3);
    EXPECT_EQ(a.alertMusic[n], 15);
    EXPECT_EQ(a.urgent[n], 255);
  }

  const MessageHeadSettings& m = settings.messageHeads;
  // A control byte of FF counts as an unused entry: enable and rxMesg become 0 although their bits
  // are set, and music keeps the preset 9.
  EXPECT_EQ(m.enable, decltype(m.enable){});
  EXPECT_EQ(m.rxMesg, decltype(m.rxMesg){});
  for (int k = 0; k < kHeadCount; ++k) {
    EXPECT_EQ(m.music[k], 9);
    EXPECT_EQ(m.headText[k], HeadText{});
  }
  EXPECT_EQ(settings.keySets.tables[9].rows[39], (KeySetRow{"0000", "", {1, 1, 1, 1}}));
}

}  // namespace
}  // namespace pager
