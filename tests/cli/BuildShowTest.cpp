// build then show: every setting comes back as the image stores it.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

#include "PagerctlTest.h"
#include "image/EncodeStamp.h"
#include "image/FunctionSettings.h"
#include "image/SettingsFields.h"

namespace pager::testing {
namespace {

using Json = nlohmann::ordered_json;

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
      // The hex form gives the bytes as they are; an ID in lower case is shown as hex again,
      // since a string would be stored in capitals.
      {"FixedFormTextsGivenAsBytes",
       {{"function",
         {{"frequency", {{"hex", "3135322E38323530"}}}, {"handwritePassword", {{"hex", "31323334"}}}}},
        {"keySets", keySetsWith(9, 0, {{"id", {{"hex", "31326162"}}}})}},
       {{"/function/frequency", "152.8250"},
        {"/function/handwritePassword", "1234"},
        {"/keySets/9/0/id", {{"hex", "31326162"}}}}},
      {"HexTextsThatAreTextComeBackAsStrings",
       {{"function", {{"serialNumber", {{"hex", "3132"}}}}}},
       {{"/function/serialNumber", "12"}}},
      {"TextEndsAtItsFirstZeroByte",
       {{"function", {{"serialNumber", {{"hex", "31004243"}}}, {"otaPassword", std::string("X\0Y", 3)}}}},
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

class BuildShowTest : public PagerctlTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(BuildShowTest, ShowGivesBackWhatTheImageStores) {
  const RoundTripCase& c = GetParam();
  build(c.document, "built.sav");
  const Json shown = show("built.sav");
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

TEST_P(BuildShowTest, ShownDocumentBuildsTheSameImage) {
  build(GetParam().document, "first.sav");
  const PagerctlRun shown = run({"show", "@first.sav"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  build(Json::parse(shown.out), "second.sav");
  EXPECT_EQ(readImage("first.sav"), readImage("second.sav"));
}

INSTANTIATE_TEST_SUITE_P(Documents, BuildShowTest, ::testing::ValuesIn(roundTripCases()),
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
TEST_F(BuildShowTest, EachFieldChangesItsOwnSettingAlone) {
  const Json notHeld = settingsTheImageDoesNotHold();
  // The word/byte mode is stored for Korean pagers (language 1) only.
  const std::map<std::string, Json> contexts{{"function.wordByteMode", {{"function", {{"language", 1}}}}}};
  auto shownAfterBuild = [&](const Json& document) {
    build(document, "field.sav");
    return show("field.sav");
  };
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

struct StampCase {
  const char* name;
  Json document;
  std::vector<std::string> options;  // after the output
  std::optional<EncodeStamp> stamp;  // nothing: the local time at the build
  Json shown;                        // what show prints for it; null for the local time
};

void PrintTo(const StampCase& c, std::ostream* out) { *out << c.name; }

std::vector<StampCase> stampCases() {
  const EncodeStamp fixed{0xA5, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x52};
  const Json documentStamp = {{"stamp", "2020-01-02T03:04"}};
  return {
      {"OptionFixesTheStamp", Json::object(), {"--stamp", "2026-03-07T14:05"}, fixed, "2026-03-07T14:05"},
      {"WithoutOptionTheLocalTimeIsWritten", Json::object(), {}, std::nullopt, nullptr},
      {"DocumentStampIsNotUsedWithoutKeep", documentStamp, {}, std::nullopt, nullptr},
      {"OptionIsWrittenWhateverTheDocumentHolds",
       documentStamp,
       {"--stamp", "2026-03-07T14:05"},
       fixed,
       "2026-03-07T14:05"},
      {"KeepWritesTheDocumentsTime",
       documentStamp,
       {"--stamp", "keep"},
       EncodeStamp{0xA5, 0x14, 0x01, 0x02, 0x03, 0x04, 0x52},
       "2020-01-02T03:04"},
      {"KeepWritesErasedBytesAsTheyAre",
       {{"stamp", {{"hex", "FFFFFFFFFFFFFF"}}}},
       {"--stamp", "keep"},
       EncodeStamp{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       {{"hex", "FFFFFFFFFFFFFF"}}},
      {"BytesWithAnotherMarkerAreNoTime",
       {{"stamp", {{"hex", "001A03070E0552"}}}},
       {"--stamp", "keep"},
       EncodeStamp{0x00, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x52},
       {{"hex", "001A03070E0552"}}},
      {"BytesOfADayThatIsNotAreNoTime",
       {{"stamp", {{"hex", "A51A021E0E0552"}}}},
       {"--stamp", "keep"},
       EncodeStamp{0xA5, 0x1A, 0x02, 0x1E, 0x0E, 0x05, 0x52},
       {{"hex", "A51A021E0E0552"}}},
      {"TimeGivenAsBytesIsShownAsTime",
       {{"stamp", {{"hex", "A51A03070E0552"}}}},
       {"--stamp", "keep"},
       fixed,
       "2026-03-07T14:05"},
  };
}

class StampTest : public PagerctlTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StampTest, BuildWritesTheChosenStampAndShowPrintsIt) {
  const StampCase& c = GetParam();
  writeText("doc.json", c.document.dump());
  std::vector<std::string> arguments{"build", "@doc.json", "-o", "@out.sav"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const PagerctlRun built = run(arguments);
  ASSERT_EQ(built.status, 0) << built.err;
  const EncodeStamp stamp = readEncodeStamp(readImage("out.sav"));
  if (c.stamp) {
    EXPECT_EQ(stamp, *c.stamp);
    EXPECT_EQ(show("out.sav").at("stamp"), c.shown);
  } else {
    EXPECT_EQ(stamp[0], 0xA5);
    EXPECT_GE(stamp[1], 24);  // a year from 2024 on
    EXPECT_EQ(stamp[6], 0x52);
  }
}

INSTANTIATE_TEST_SUITE_P(Stamps, StampTest, ::testing::ValuesIn(stampCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildShowTest, BaseImageKeepsTheBytesTheEncoderLeaves) {
  ConfigImage base;
  base.bytes.fill(0x5A);
  writeImage("base.sav", base);
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "--base", "@base.sav", "-o", "@out.sav"}).status, 0);
  const ConfigImage withBase = readImage("out.sav");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@plain.sav"}).status, 0);
  const ConfigImage plain = readImage("plain.sav");
  for (const std::size_t offset :
       {std::size_t{0xB7}, std::size_t{0xFF}, keySetNameArea.offset + 31, kImageSize - 1}) {
    EXPECT_EQ(withBase[offset], 0x5A) << offset;
    EXPECT_EQ(plain[offset], 0x00) << offset;
  }
  EXPECT_EQ(withBase[0x0A], 0x00);  // the encoder's bytes come from the document
  EXPECT_EQ(withBase.page(messageHeadArea.offset)[0], 0x00);
}

TEST_F(BuildShowTest, CodePageOptionChoosesTheTextBytes) {
  writeText("doc.json", R"({"function": {"language": 2, "logoText": "Café"}})");
  ASSERT_EQ(run({"--codepage", "CP1252", "build", "@doc.json", "-o", "@out.sav"}).status, 0);
  EXPECT_EQ(readImage("out.sav")[0x34], 0xE9);
  EXPECT_EQ(show("out.sav", {"--codepage", "CP1252"})["function"]["logoText"], "Café" + spaces(16));
  // In the default code page the same bytes are not text.
  EXPECT_TRUE(show("out.sav")["function"]["logoText"].contains("hex"));
}

// Bytes a code page's converter turns into what is no UTF-8 (a value past U+10FFFF) are shown in
// their hex form, never written into the document as they came.
TEST_F(BuildShowTest, BytesThatDecodeToNoUtf8AreShownAsHex) {
  writeText("doc.json", R"({"function": {"language": 2, "logoText": {"hex": "41F4908080"}}})");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav"}).status, 0);
  const auto logo = show("out.sav", {"--codepage", "UTF-8"})["function"]["logoText"];
  ASSERT_TRUE(logo.contains("hex")) << logo.dump();
  EXPECT_TRUE(logo["hex"].get<std::string>().starts_with("41F4908080"));
}

TEST_F(BuildShowTest, HexFormShowsEveryTextAsBytesAndBuildsTheSameImage) {
  const std::string example = PAGERPROG_SOURCE_DIR "/examples/chinese-pager.json";
  ASSERT_EQ(run({"build", example, "-o", "@first.sav", "--stamp", "2026-03-07T14:05"}).status, 0);
  const PagerctlRun hex = run({"show", "@first.sav", "--text", "hex"});
  ASSERT_EQ(hex.status, 0) << hex.err;
  const Json document = Json::parse(hex.out);
  EXPECT_EQ(document["function"]["logoText"], Json({{"hex", "BBB6D3ADCAB9D3C3CEDECFDFBAF4BDD0CFB5CDB3"}}));
  EXPECT_EQ(document["keySets"][0][0]["id"], Json({{"hex", "30313031"}}));
  EXPECT_EQ(document["messageHeads"]["headText"][6], Json({{"hex", ""}}));
  EXPECT_EQ(document["stamp"], "2026-03-07T14:05");  // not a text
  writeText("hex.json", hex.out);
  ASSERT_EQ(run({"build", "@hex.json", "-o", "@second.sav", "--stamp", "2026-03-07T14:05"}).status, 0);
  EXPECT_EQ(readImage("first.sav"), readImage("second.sav"));
}

TEST_F(BuildShowTest, ErasedImageShowsHexForBytesThatAreNotText) {
  ConfigImage erased;
  erased.bytes.fill(0xFF);
  writeImage("erased.sav", erased);
  const Json shown = show("erased.sav");
  EXPECT_EQ(shown["function"]["frequency"], Json({{"hex", "FFFFFFFFFFFFFFFF"}}));
  EXPECT_EQ(shown["messageHeads"]["headText"][0], "");
  EXPECT_EQ(shown["messageHeads"]["enable"][0], 0);
  EXPECT_EQ(shown["keySets"][4][17], Json({{"id", "0000"}, {"tableName", ""}, {"keyEnable", {1, 1, 1, 1}}}));
  EXPECT_EQ(shown["function"]["handwritePassword"], Json({{"hex", "FFFFFFFF"}}));
  EXPECT_EQ(shown["stamp"], Json({{"hex", "FFFFFFFFFFFFFF"}}));
}

// What show prints of an erased pager is no image to build: the bytes shown as hex are refused
// where they are not in their form, each named.
TEST_F(BuildShowTest, ErasedImageDoesNotBuildBackFromWhatShowPrints) {
  ConfigImage erased;
  erased.bytes.fill(0xFF);
  writeImage("erased.sav", erased);
  ASSERT_EQ(run({"show", "@erased.sav"}, outputTo("@erased.json")).status, 0);
  const PagerctlRun built =
      run({"build", "-", "--stamp", "keep", "-o", "@rebuilt.sav"}, inputFrom("@erased.json"));
  EXPECT_EQ(built.status, 2);
  EXPECT_EQ(built.err,
            "pagerctl: -: function.frequency: expected a frequency ddd.dddd from 021.4000 to 999.9999 (MHz), "
            "found {\"hex\": \"FFFFFFFFFFFFFFFF\"}\n"
            "pagerctl: -: function.serialNumber: expected up to ten digits, found {\"hex\": "
            "\"FFFFFFFFFFFFFFFFFFFF\"}\n"
            "pagerctl: -: function.handwritePassword: expected four digits, found {\"hex\": \"FFFFFFFF\"}\n");
  EXPECT_FALSE(std::filesystem::exists(folder() / "rebuilt.sav"));
}

TEST_F(BuildShowTest, DocumentIsPrintedInFieldTableOrderWithTwoSpaceIndentation) {
  build(Json::object(), "out.sav");
  const std::string text = run({"show", "@out.sav"}).out;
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
