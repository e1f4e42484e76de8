// A document read and encoded, then the image shown: every setting comes back as the image stores
// it, and the document is printed in its one form.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

#include "DocumentRig.h"
#include "image/EncodeStamp.h"
#include "image/FunctionSettings.h"
#include "image/HexText.h"
#include "image/ImageCodec.h"
#include "image/SettingsFields.h"
#include "support/KeySetRows.h"

namespace pager::testing {
namespace {

struct Expectation {
  const char* pointer;  // JSON pointer into the shown document
  Json value;
};

struct RoundTripCase {
  const char* name;
  Json document;
  std::vector<Expectation> shown;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

std::string spaces(std::size_t count) { return std::string(count, ' '); }

std::string repeated(const std::string& text, std::size_t count) {
  std::string result;
  for (std::size_t i = 0; i < count; ++i) result += text;
  return result;
}

// The 32 message-head texts, empty but for `texts`.
Json headTexts(const std::map<int, std::string>& texts) {
  Json all = Json::array();
  for (int k = 0; k < 32; ++k) all.push_back(texts.contains(k) ? texts.at(k) : "");
  return all;
}

// Every setting the image does not hold, each with a value other than its initial one.
Json settingsTheImageDoesNotHold() {
  return {{"function",
           {{"serialNumberInc", 1},
            {"privatePassword", "9999"},
            {"operatePager", 1},
            {"beepMode", 2},
            {"onOffTimeEnable", 1},
            {"less10Messages", 1},
            {"ota", 0}}},
          {"address", {{"inc", 1}, {"alertType", {2, 2, 0, 0, 0, 0, 0, 2}}}},
          {"messageHeads", {{"rxMesg", std::vector<int>(32, 0)}}}};
}

std::vector<RoundTripCase> roundTripCases() {
  return {
      {"EmptyDocumentGivesInitialSettingsAsStored",
       Json::object(),
       {{"/format", "pager-settings/1"},
        {"/function/language", 0},
        {"/function/frequency", "00000000"},
        {"/function/baudRate", 1},
        {"/function/logoText", spaces(20)},
        {"/function/handwritePassword", kDefaultPassword},
        {"/function/lcdType", 1},
        {"/function/enableTimeDisplay", 1},
        {"/function/ota", 1},
        {"/address/status", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"/address/alertType", {1, 1, 1, 1, 1, 1, 1, 1}},
        {"/messageHeads/rxMesg/31", 1},
        {"/messageHeads/headText/0", ""},
        {"/keySets/9/39", {{"id", "0000"}, {"tableName", ""}, {"keyEnable", {0, 0, 0, 0}}}}}},
      {"EnglishTexts",
       {{"function",
         {{"language", 2},
          {"frequency", "152.8250"},
          {"logoText", "HELLO"},
          {"serialNumber", "0000012345"},
          {"otaPassword", "OTA24"}}},
        {"messageHeads", {{"headText", headTexts({{0, "Dispatch: "}, {5, "Call 555-0100"}})}}}},
       {}},
      {"ChineseTexts",
       {{"function", {{"language", 0}, {"logoText", "欢迎使用"}}},
        {"messageHeads", {{"headText", headTexts({{0, "您有新消息：请回电"}, {31, "A区3号床 "}})}}},
        {"keySets",
         keySetsWith(9, 39, {{"id", "12AB"}, {"tableName", "总经理办公室"}, {"keyEnable", {1, 0, 1, 0}}})}},
       {{"/function/logoText", "欢迎使用" + spaces(12)},
        {"/keySets/9/39", {{"id", "12AB"}, {"tableName", "总经理办公室"}, {"keyEnable", {1, 0, 1, 0}}}}}},
      {"KoreanLanguageSwapsLogoPairsBothWays",
       {{"function", {{"language", 1}, {"logoText", "中文ABC"}}}},
       {{"/function/logoText", "中文ABC" + spaces(13)}}},
      {"HexTextsComeBackAsHexWhenNotText",
       {{"function", {{"language", 2}, {"otaPassword", {{"hex", "8120"}}}, {"logoText", {{"hex", "8120"}}}}},
        {"keySets", keySetsWith(0, 0, {{"id", {{"hex", "41"}}}, {"tableName", {{"hex", "E9"}}}})}},
       {{"/function/otaPassword", {{"hex", "8120"}}},
        {"/function/logoText", {{"hex", "8120" + repeated("20", 18)}}},
        {"/keySets/0/0/id", "000A"},
        {"/keySets/0/0/tableName", {{"hex", "E9"}}}}},
      {"FixedFormTextsInTheirForms",
       {{"function", {{"frequency", "021.4000"}, {"handwritePassword", "0000"}}},
        {"keySets", keySetsWith(3, 1, {{"id", "12ab"}})}},
       {{"/function/frequency", "021.4000"}, {"/keySets/3/1/id", "12AB"}}},
      {"FrequencyAtTheTopAndShortIds",
       {{"function", {{"frequency", "999.9999"}}}, {"keySets", keySetsWith(0, 39, {{"id", "c"}})}},
       {{"/function/frequency", "999.9999"}, {"/keySets/0/39/id", "000C"}}},
      {"NoFrequencyInEitherForm",
       {{"function", {{"frequency", "00000000"}}}, {"keySets", keySetsWith(0, 0, {{"id", ""}})}},
       {{"/function/frequency", "00000000"}, {"/keySets/0/0/id", "0000"}}},
      // The hex form gives the bytes of a fixed-form text as its form keeps them: an ID in lower
      // case in capitals, as the same text given as a string.
      {"FixedFormTextsGivenAsBytes",
       {{"function",
         {{"frequency", {{"hex", "3135322E38323530"}}}, {"handwritePassword", {{"hex", "31323334"}}}}},
        {"keySets", keySetsWith(9, 0, {{"id", {{"hex", "31326162"}}}})}},
       {{"/function/frequency", "152.8250"},
        {"/function/handwritePassword", "1234"},
        {"/keySets/9/0/id", "12AB"}}},
      {"KeySetIdGivenAsLowerCaseBytes",
       {{"keySets", keySetsWith(0, 0, {{"id", {{"hex", "66666666"}}}})}},
       {{"/keySets/0/0/id", "FFFF"}}},
      {"HexTextsThatAreTextComeBackAsStrings",
       {{"function", {{"serialNumber", {{"hex", "3132"}}}}}},
       {{"/function/serialNumber", "12"}}},
      // As the image holds a text: up to its first zero byte, which only the hex form can give.
      {"HexTextEndsAtItsFirstZeroByte",
       {{"function", {{"serialNumber", {{"hex", "31004243"}}}, {"otaPassword", {{"hex", "5800"}}}}}},
       {{"/function/serialNumber", "1"}, {"/function/otaPassword", "X"}}},
      {"SettingsTheImageDoesNotHoldKeepInitialValues",
       settingsTheImageDoesNotHold(),
       {{"/function/serialNumberInc", 0},
        {"/function/privatePassword", kDefaultPassword},
        {"/function/operatePager", 0},
        {"/function/beepMode", 0},
        {"/function/onOffTimeEnable", 0},
        {"/function/less10Messages", 0},
        {"/function/ota", 1},
        {"/address/inc", 0},
        {"/address/alertType", {1, 1, 1, 1, 1, 1, 1, 1}},
        {"/messageHeads/rxMesg", std::vector<int>(32, 1)}}},
      {"NumbersAtTheEndsOfTheirRanges",
       {{"function", {{"lcdContrast", -1}, {"lowBatteryAlert", 255}, {"language", 13}}},
        {"address",
         {{"address", {2097151, 0, 1234567, 2097151, 0, 0, 0, 1}},
          {"status", {255, 0, 0, 0, 0, 0, 0, 1}},
          {"urgent", {255, 0, 0, 0, 0, 0, 0, 6}}}}},
       {{"/function/lcdContrast", 255},
        {"/function/lowBatteryAlert", 255},
        {"/function/language", 13},
        {"/address/address", {2097151, 0, 1234567, 2097151, 0, 0, 0, 1}},
        {"/address/status", {1, 0, 0, 0, 0, 0, 0, 1}},
        {"/address/urgent", {255, 0, 0, 0, 0, 0, 0, 6}}}},
  };
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, ShowGivesBackWhatTheImageStores) {
  const RoundTripCase& c = GetParam();
  const Json shown = testing::shown(built(c.document));
  for (const Expectation& e : c.shown) {
    EXPECT_EQ(shown.at(Json::json_pointer(e.pointer)), e.value) << e.pointer;
  }
  // What the document sets and the image holds comes back as it was written.
  for (const auto& [group, fields] : c.document.items()) {
    if (!fields.is_object()) continue;
    for (const auto& [name, value] : fields.items()) {
      const std::string pointer = "/" + group + "/" + name;
      const bool expectedOtherwise = std::any_of(c.shown.begin(), c.shown.end(), [&](const Expectation& e) {
        return std::string(e.pointer).starts_with(pointer);
      });
      if (!expectedOtherwise && name != "frequency" && name != "logoText") {
        EXPECT_EQ(shown.at(Json::json_pointer(pointer)), value) << pointer;
      }
    }
  }
}

TEST_P(RoundTripTest, ShownDocumentBuildsTheSameImage) {
  const ConfigImage first = built(GetParam().document);
  EXPECT_EQ(built(shown(first)), first);
}

INSTANTIATE_TEST_SUITE_P(Documents, RoundTripTest, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct DocumentField {
  std::string group;  // a key-set row's fields are in the group "keySets", once for all rows
  std::string name;
  FixedForm form = FixedForm::none;

  std::string path() const { return group + "." + name; }
};

FixedForm formOf(TextSpec limit) { return limit.form; }
FixedForm formOf(NumberSpec) { return FixedForm::none; }

// Every field of the document, in the order of the field tables.
std::vector<DocumentField> documentFields() {
  std::vector<DocumentField> fields;
  auto group = [&](const char* groupName, auto& records) {
    auto field = [&](const char* name, auto&, auto limit) {
      fields.push_back({groupName, name, formOf(limit)});
    };
    if constexpr (SettingsRecord<std::remove_reference_t<decltype(records)>>) {
      visitFields(records, field);
    } else {
      visitFields(elementsOf(records[0])[0], field);
    }
  };
  PagerSettings settings;
  visitFields(settings, group);
  return fields;
}

// A value other than `shown` for the same field: a number one step further inside its range, a
// text in the field's form that no other text has: four hexadecimal digits (all a key-set ID
// holds), four decimal digits or a frequency.
Json otherValue(const Json& shown, FixedForm form, unsigned& texts) {
  if (shown.is_array()) {
    Json values = Json::array();
    for (const Json& element : shown) values.push_back(otherValue(element, form, texts));
    return values;
  }
  if (shown.is_string()) {
    const unsigned n = ++texts;
    char text[16];
    if (form == FixedForm::frequency) {
      std::snprintf(text, sizeof text, "1%02u.%04u", n % 100, n % 10000);
    } else {
      std::snprintf(text, sizeof text, form == FixedForm::fourDigits ? "%04u" : "%04X", n % 10000);
    }
    return text;
  }
  const std::int64_t number = shown.get<std::int64_t>();
  return number > 0 ? number - 1 : number + 1;
}

// A document that gives `field` another value than `base` shows, in every key-set row for a
// row's field, and sets nothing else.
Json documentChanging(const DocumentField& field, const Json& base, unsigned& texts) {
  if (field.group != "keySets") {
    return {
        {field.group, {{field.name, otherValue(base.at(field.group).at(field.name), field.form, texts)}}}};
  }
  Json tables = Json::array();
  for (const Json& table : base.at("keySets")) {
    Json rows = Json::array();
    for (const Json& row : table)
      rows.push_back({{field.name, otherValue(row.at(field.name), field.form, texts)}});
    tables.push_back(rows);
  }
  return {{"keySets", tables}};
}

// The paths of the fields whose shown values differ.
std::set<std::string> differingFields(const Json& shown, const Json& base) {
  std::set<std::string> paths;
  for (const auto& [group, members] : base.items()) {
    if (group == "keySets") {
      for (std::size_t t = 0; t < members.size(); ++t) {
        for (std::size_t r = 0; r < members[t].size(); ++r) {
          for (const auto& [name, value] : members[t][r].items()) {
            if (shown.at(group).at(t).at(r).at(name) != value)
              paths.insert(DocumentField{group, name}.path());
          }
        }
      }
    } else if (members.is_object()) {
      for (const auto& [name, value] : members.items()) {
        if (shown.at(group).at(name) != value) paths.insert(DocumentField{group, name}.path());
      }
    }
  }
  return paths;
}

// Each field in turn is the only one a document sets: a document field read into another
// setting, or shown under another name, changes some other field than its own.
TEST(DocumentFieldTest, EachFieldChangesItsOwnSettingAlone) {
  const Json notHeld = settingsTheImageDoesNotHold();
  // The word/byte mode is stored for Korean pagers (language 1) only.
  const std::map<std::string, Json> contexts{{"function.wordByteMode", {{"function", {{"language", 1}}}}}};
  auto shownAfterBuild = [](const Json& document) { return shown(built(document)); };
  const Json initial = shownAfterBuild(Json::object());
  unsigned texts = 0;
  for (const DocumentField& field : documentFields()) {
    SCOPED_TRACE(field.path());
    const auto context = contexts.find(field.path());
    const Json base = context == contexts.end() ? initial : shownAfterBuild(context->second);
    Json document = context == contexts.end() ? Json::object() : context->second;
    document.merge_patch(documentChanging(field, base, texts));
    const bool held = !notHeld.contains(field.group) || !notHeld.at(field.group).contains(field.name);

    const std::set<std::string> differing = differingFields(shownAfterBuild(document), base);

    EXPECT_EQ(differing, held ? std::set<std::string>{field.path()} : std::set<std::string>{});
  }
}

// Bytes a code page's converter turns into what is no UTF-8 (a value past U+10FFFF) are shown in
// their hex form, never written into the document as they came.
TEST(ShowTest, BytesThatDecodeToNoUtf8AreShownAsHex) {
  const ConfigImage image = built({{"function", {{"language", 2}, {"logoText", {{"hex", "41F4908080"}}}}}});
  const Json logo = shown(image, *CodePage::find("UTF-8").codePage)["function"]["logoText"];
  ASSERT_TRUE(logo.contains("hex")) << logo.dump();
  EXPECT_TRUE(logo["hex"].get<std::string>().starts_with("41F4908080"));
}

// A stored logo a Korean pager gives back as other bytes (a character whose second byte is below
// 0x80 moves on every round) is shown as its bytes, which build refuses: show | build never moves
// a text. (A message-head text the image holds is what a pager gave back already, and reads
// back as itself; one that would not is refused by the settings check before it is stored.)
TEST(ShowTest, ALogoAPagerGivesBackOtherwiseIsShownAsBytesAndRefused) {
  PagerSettings settings;
  settings.function.language = 1;
  settings.function.logoText =
      "\x81\x41"
      "AB";
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  PagerSettings held;
  decodeSettings(image, held);
  EXPECT_EQ(shown(image)["function"]["logoText"], Json({{"hex", toHex(held.function.logoText)}}));
  const std::vector<std::string> refused = refusals(shownText(image));
  ASSERT_EQ(refused.size(), 1U);
  EXPECT_TRUE(refused[0].starts_with("function.logoText: the pager reads it back otherwise")) << refused[0];
}

TEST(ShowTest, CodePageChoosesTheTextBytes) {
  const CodePage western = *CodePage::find("CP1252").codePage;
  const ConfigImage image = built({{"function", {{"language", 2}, {"logoText", "Café"}}}}, western);
  EXPECT_EQ(image[0x34], 0xE9);
  EXPECT_EQ(shown(image, western)["function"]["logoText"], "Café" + spaces(16));
  // In the default code page the same bytes are not text.
  EXPECT_TRUE(shown(image)["function"]["logoText"].contains("hex"));
}

TEST(ShowTest, HexFormShowsEveryTextAsBytesAndBuildsTheSameImage) {
  std::ifstream example(PAGERPROG_SOURCE_DIR "/examples/chinese-pager.json", std::ios::binary);
  const ConfigImage first = built(Json::parse(example));
  const Json document = shown(first, CodePage(), TextForm::hex);
  EXPECT_EQ(document["function"]["logoText"], Json({{"hex", "BBB6D3ADCAB9D3C3CEDECFDFBAF4BDD0CFB5CDB3"}}));
  EXPECT_EQ(document["keySets"][0][0]["id"], Json({{"hex", "30313031"}}));
  EXPECT_EQ(document["messageHeads"]["headText"][6], Json({{"hex", ""}}));
  EXPECT_EQ(document["stamp"], "2026-03-07T14:05");  // not a text
  EXPECT_EQ(built(document), first);
}

ConfigImage erasedImage() {
  ConfigImage erased;
  erased.bytes.fill(0xFF);
  return erased;
}

TEST(ShowTest, ErasedImageShowsHexForBytesThatAreNotText) {
  const Json shown = testing::shown(erasedImage());
  EXPECT_EQ(shown["function"]["frequency"], Json({{"hex", "FFFFFFFFFFFFFFFF"}}));
  EXPECT_EQ(shown["messageHeads"]["headText"][0], "");
  EXPECT_EQ(shown["messageHeads"]["enable"][0], 0);
  EXPECT_EQ(shown["keySets"][4][17], Json({{"id", "0000"}, {"tableName", ""}, {"keyEnable", {1, 1, 1, 1}}}));
  EXPECT_EQ(shown["function"]["handwritePassword"], Json({{"hex", "FFFFFFFF"}}));
  EXPECT_EQ(shown["stamp"], Json({{"hex", "FFFFFFFFFFFFFF"}}));
}

// What show prints of an erased pager is no image to build: the bytes shown as hex are refused
// where they are not in their form, each named.
TEST(ShowTest, ErasedImageDoesNotBuildBackFromWhatShowPrints) {
  EXPECT_EQ(refusals(shownText(erasedImage())),
            (std::vector<std::string>{
                "function.frequency: expected a frequency ddd.dddd from 021.4000 to 999.9999 (MHz), "
                "found {\"hex\": \"FFFFFFFFFFFFFFFF\"}",
                "function.serialNumber: expected up to ten digits, found {\"hex\": \"FFFFFFFFFFFFFFFFFFFF\"}",
                "function.handwritePassword: expected four digits, found {\"hex\": \"FFFFFFFF\"}"}));
}

TEST(ShowTest, DocumentIsPrintedInFieldTableOrderWithTwoSpaceIndentation) {
  const std::string text = shownText(built(Json::object()));
  EXPECT_TRUE(
      text.starts_with("{\n  \"format\": \"pager-settings/1\",\n  \"stamp\": \"2026-03-07T14:05\",\n"
                       "  \"function\": {\n    \"language\": 0,\n"));
  EXPECT_TRUE(text.ends_with("\n  ]\n}\n"));
  EXPECT_NE(
      text.find(
          "    \"onOffTimeEnable\": 0\n  },\n  \"address\": {\n    \"address\": [0, 0, 0, 0, 0, 0, 0, 0],\n"),
      std::string::npos);
  EXPECT_NE(text.find("      {\"id\": \"0000\", \"tableName\": \"\", \"keyEnable\": [0, 0, 0, 0]},\n"),
            std::string::npos);
}

}  // namespace
}  // namespace pager::testing
