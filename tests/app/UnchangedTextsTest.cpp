#include <gtest/gtest.h>

#include <QTabBar>
#include <functional>
#include <string>

#include "FileDialogAnswer.h"
#include "MainWindowFixture.h"
#include "app/PageTabs.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"

namespace pager {
namespace {

using testing::answerFileDialog;
using testing::choosing;
using testing::fileBytes;
using testing::FileDialogAnswer;
using testing::ModalWatcher;

// A text the technician did not touch goes back into the image with the bytes it came with,
// whether or not they are text in the code page (CP936).
struct TextCase {
  const char* name;
  std::uint8_t language;
  std::function<void(PagerSettings&)> put;
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

void putHead(PagerSettings& settings, int head, const std::string& bytes) {
  HeadText& slot = settings.messageHeads.headText[static_cast<std::size_t>(head)];
  slot.fill(0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), slot.size()), slot.begin());
}

// 98 bytes of valid text around one double-byte lead that is followed by no trail byte.
std::string hundredBytesWithOneBadPair() {
  return std::string(40, 'a') + "\xB5\xD8\xD6\xB7" + "\xB0\x30" + std::string(54, 'b');
}

class UnchangedText : public testing::MainWindowTest, public ::testing::WithParamInterface<TextCase> {
 protected:
  void throughDialog(MainControl command, const char* name) {
    FileDialogAnswer answer = choosing(path(name));
    ModalWatcher watcher(answerFileDialog(answer));
    button(command)->click();
    ASSERT_EQ(watcher.count(), 1U) << name;
  }
};

// LOAD, every page looked at, SAVE: the saved file is the loaded one as the encoder gives it back
// (it sets its stamp and a few fixed bits anew), no text changed.
TEST_P(UnchangedText, KeepsItsBytesThroughLoadAndSave) {
  PagerSettings odd;
  odd.function.language = GetParam().language;
  GetParam().put(odd);
  ConfigImage image;
  encodeImage(odd, image, test::kTestLocalTime);
  ASSERT_TRUE(saveImageFile(image, path("odd.sav").toStdString()).ok);
  PagerSettings loaded;
  decodeSettings(image, loaded);
  decodeKeySets(image, loaded.keySets);
  ConfigImage expected;
  encodeImage(loaded, expected, test::kTestLocalTime);

  start();
  throughDialog(kLoadButton, "odd.sav");
  for (int index = 0; index < kPageCount; ++index) window_->tabControl()->tabBar()->setCurrentIndex(index);
  throughDialog(kSaveButton, "saved.sav");

  const QByteArray saved = fileBytes(path("saved.sav"));
  ASSERT_EQ(saved.size(), static_cast<qsizetype>(kImageSize));
  for (std::size_t offset = 0; offset < kImageSize; ++offset) {
    ASSERT_EQ(static_cast<std::uint8_t>(saved[static_cast<qsizetype>(offset)]), expected[offset])
        << "first difference at image byte 0x" << std::hex << offset;
  }
}

const TextCase kTexts[] = {
    // Logo text: 20 bytes, space padded.
    {"logoWithABadPair", 2,
     [](PagerSettings& s) {
       s.function.logoText =
           "AB\xB0\x30"
           "CD\xFF\xFF";
     }},
    {"logoOfLatin1Lookalikes", 0, [](PagerSettings& s) { s.function.logoText = "\xA0\xAD\x85\x80\xB5"; }},
    {"logoWithControlBytes", 2, [](PagerSettings& s) { s.function.logoText = "a\tb\rc\nd\x1B"; }},
    {"logoOfOddValidText", 0, [](PagerSettings& s) { s.function.logoText = "\x80\xA1\xA1\xA8\xA2x"; }},
    // OTA password: 8 bytes, zero padded.
    {"otaPasswordWithABadPair", 2, [](PagerSettings& s) { s.function.otaPassword = "\xB0\x30\xFF\xA0 1"; }},
    {"otaPasswordOfC1Bytes", 0, [](PagerSettings& s) { s.function.otaPassword = "\x81\x9F\x85\x8D"; }},
    // Message-head texts: packed under language 0, copied under the others.
    {"headWithABadPairPacked", 0, [](PagerSettings& s) { putHead(s, 0, hundredBytesWithOneBadPair()); }},
    {"headWithABadPairCopied", 2, [](PagerSettings& s) { putHead(s, 17, hundredBytesWithOneBadPair()); }},
    {"headWithNoBreakSpaceBytes", 2, [](PagerSettings& s) { putHead(s, 3, "x\xA0y\xB0\x30 \xA0\xA0z\xFF"); }},
    {"headWithValidA0Trails", 0, [](PagerSettings& s) { putHead(s, 5, "\xC1\xA0\xB0\x30\xC1\xA0"); }},
    {"headWithBareLineFeedAndReturn", 0, [](PagerSettings& s) { putHead(s, 1, "one\ntwo\rthree\r\nfour"); }},
    {"headWithBareBreaksCopied", 2, [](PagerSettings& s) { putHead(s, 30, "one\ntwo\rthree\n\r"); }},
    {"headWithTabsAndSeparatorBytes", 2,
     [](PagerSettings& s) {
       putHead(s, 9,
               "a\tb\x1C\x1D\x1E\x1F"
               "c\x0B\x0C"
               "d");
     }},
    {"headOfEveryHighByte", 2,
     [](PagerSettings& s) {
       std::string bytes;
       for (int b = 0x80; b < 0xFF; ++b) bytes += static_cast<char>(b);
       putHead(s, 31, bytes);
     }},
    // Key-set table names: 42 bytes.
    {"tableNameWithABadPair", 0,
     [](PagerSettings& s) { s.keySets.tables[0].rows[0].tableName = "Gate \xB0\x30 \xA0\xAD\xFF"; }},
    {"tableNameOfFullLength", 2,
     [](PagerSettings& s) { s.keySets.tables[9].rows[39].tableName = std::string(41, '\x9A') + "\xB0"; }},
    {"tableNameOfOddValidText", 0,
     [](PagerSettings& s) { s.keySets.tables[4].rows[12].tableName = "\x80\xA1\xA1 \xA1\xA4\x7F\x01"; }},
};

INSTANTIATE_TEST_SUITE_P(Fields, UnchangedText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager
