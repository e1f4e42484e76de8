// build then show: every setting comes back as the image stores it.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <type_traits>

#include "PagerctlTest.h"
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
          {"frequency", "152.825"},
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
       {{"function", {{"language", 2}, {"serialNumber", {{"hex", "8120"}}}, {"logoText", {{"hex", "8120"}}}}},
        {"keySets", keySetsWith(0, 0, {{"id", {{"hex", "41"}}}, {"tableName", {{"hex", "E9"}}}})}},
       {{"/function/serialNumber", {{"hex", "8120"}}},
        {"/function/logoText", {{"hex", "8120" + repeated("20", 18)}}},
        {"/keySets/0/0/id", "000A"},
        {"/keySets/0/0/tableName", {{"hex", "E9"}}}}},
      {"HexTextsThatAreTextComeBackAsStrings",
       {{"function", {{"serialNumber", {{"hex", "3132"}}}}}},
       {{"/function/serialNumber", "12"}}},
      {"TextEndsAtItsFirstZeroByte",
       {{"function", {{"serialNumber", {{"hex", "41004243"}}}, {"otaPassword", std::string("X\0Y", 3)}}}},
       {{"/function/serialNumber", "A"}, {"/function/otaPassword", "X"}}},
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

  std::string path() const { return group + "." + name; }
};

// Every field of the document, in the order of the field tables.
std::vector<DocumentField> documentFields() {
  std::vector<DocumentField> fields;
  auto group = [&](const char* groupName, auto& records) {
    auto field = [&](const char* name, auto&, auto...) { fields.push_back({groupName, name}); };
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
// text of four hexadecimal digits (all a key-set ID holds) that no other text has.
Json otherValue(const Json& shown, unsigned& texts) {
  if (shown.is_array()) {
    Json values = Json::array();
    for (const Json& element : shown) values.push_back(otherValue(element, texts));
    return values;
  }
  if (shown.is_string()) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", ++texts & 0xFFFF);
    return text;
  }
  const std::int64_t number = shown.get<std::int64_t>();
  return number > 0 ? number - 1 : number + 1;
}

// A document that gives `field` another value than `base` shows, in every key-set row for a
// row's field, and sets nothing else.
Json documentChanging(const DocumentField& field, const Json& base, unsigned& texts) {
  if (field.group != "keySets") {
    return {{field.group, {{field.name, otherValue(base.at(field.group).at(field.name), texts)}}}};
  }
  Json tables = Json::array();
  for (const Json& table : base.at("keySets")) {
    Json rows = Json::array();
    for (const Json& row : table) rows.push_back({{field.name, otherValue(row.at(field.name), texts)}});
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

TEST_F(BuildShowTest, StampFixesTheEncodeStamp) {
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav", "--stamp", "2026-03-07T14:05"}).status, 0);
  const ConfigImage image = readImage("out.sav");
  const std::vector<std::uint8_t> stamp(image.bytes.begin() + 0xB0, image.bytes.begin() + 0xB7);
  EXPECT_EQ(stamp, (std::vector<std::uint8_t>{0xA5, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x52}));
}

TEST_F(BuildShowTest, WithoutStampTheLocalTimeIsWritten) {
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav"}).status, 0);
  const ConfigImage image = readImage("out.sav");
  EXPECT_EQ(image[0xB0], 0xA5);
  EXPECT_GE(image[0xB1], 24);  // a year from 2024 on
  EXPECT_EQ(image[0xB6], 0x52);
}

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

TEST_F(BuildShowTest, HexFormShowsEveryTextAsBytesAndBuildsTheSameImage) {
  const std::string example = PAGERPROG_SOURCE_DIR "/examples/chinese-pager.json";
  ASSERT_EQ(run({"build", example, "-o", "@first.sav", "--stamp", "2026-03-07T14:05"}).status, 0);
  const PagerctlRun hex = run({"show", "@first.sav", "--text", "hex"});
  ASSERT_EQ(hex.status, 0) << hex.err;
  const Json document = Json::parse(hex.out);
  EXPECT_EQ(document["function"]["logoText"], Json({{"hex", "BBB6D3ADCAB9D3C3CEDECFDFBAF4BDD0CFB5CDB3"}}));
  EXPECT_EQ(document["keySets"][0][0]["id"], Json({{"hex", "30313031"}}));
  EXPECT_EQ(document["messageHeads"]["headText"][6], Json({{"hex", ""}}));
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
}

TEST_F(BuildShowTest, DocumentIsPrintedInFieldTableOrderWithTwoSpaceIndentation) {
  writeText("doc.json", "{}");
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav"}).status, 0);
  const std::string text = run({"show", "@out.sav"}).out;
  EXPECT_TRUE(
      text.starts_with("{\n  \"format\": \"pager-settings/1\",\n  \"function\": {\n    \"language\": 0,\n"));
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
