// build refuses bad input with exit status 2 and one line naming the file and the field, and
// writes nothing; every verb refuses a file or standard input that is not an image.

#include <gtest/gtest.h>

#include <algorithm>

#include "PagerctlTest.h"
#include "image/ImageCodec.h"
#include "support/TestTime.h"

namespace pager::testing {
namespace {

using Json = nlohmann::ordered_json;

struct BadDocument {
  const char* name;
  std::string document;
  std::string message;  // what follows "pagerctl: <document path>: "
};

void PrintTo(const BadDocument& c, std::ostream* out) { *out << c.name; }

std::string keySetsDocument(std::size_t set, std::size_t row, const Json& value) {
  return Json{{"keySets", keySetsWith(set, row, value)}}.dump();
}

std::string arrayOf(std::size_t count, const Json& element) {
  return Json(std::vector<Json>(count, element)).dump();
}

std::vector<BadDocument> badDocuments() {
  const std::string notFrequency = "expected a frequency ddd.dddd from 021.4000 to 999.9999 (MHz), found ";
  return {
      {"NotJson", R"({"function": })",
       "not a JSON document: parse error at line 1, column 14: syntax error while parsing value - unexpected "
       "'}'; expected '[', '{', or a literal"},
      {"EmptyFile", "",
       "not a JSON document: parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"NumberPastADouble", "1e309", "not a JSON document: number overflow parsing '1e309'"},
      {"SettingPastADouble", R"({"function": {"language": 1e400}})",
       "not a JSON document: number overflow parsing '1e400'"},
      {"KeyGivenTwice", R"({"function": {"language": 300, "language": 2}})",
       "function.language: the key is given twice"},
      {"GroupGivenTwice", R"({"address": {}, "function": {}, "address": {}})",
       "address: the key is given twice"},
      {"FormatNestedDeep", R"({"format": )" + std::string(47000, '[') + std::string(47000, ']') + "}",
       R"(format: expected "pager-settings/1", found an array)"},
      {"LongUnknownKey", R"({")" + std::string(100000, 'k') + R"(": 1})",
       std::string(40, 'k') + "...: unknown key"},
      {"LongWrongFormat", R"({"format": ")" + std::string(1000, 'f') + R"("})",
       R"(format: expected "pager-settings/1", found ")" + std::string(39, 'f') + "..."},
      {"NotAnObject", "[1, 2]", "expected a settings document (a JSON object), found an array"},
      {"WrongFormat", R"({"format": "pager-settings/2"})",
       R"(format: expected "pager-settings/1", found "pager-settings/2")"},
      {"UnknownGroup", R"({"functions": {}})", "functions: unknown key"},
      {"UnknownField", R"({"function": {"langauge": 2}})", "function.langauge: unknown key"},
      {"UnknownRowField", keySetsDocument(3, 5, {{"name", "x"}}), "keySets[3][5].name: unknown key"},
      {"StringForNumber", R"({"function": {"language": "2"}})",
       "function.language: expected an integer, found a string"},
      {"FractionForNumber", R"({"function": {"lcdTime": 1.5}})",
       "function.lcdTime: expected an integer, found a number that is not an integer"},
      {"BooleanForCheck", R"({"function": {"enableSetTime": true}})",
       "function.enableSetTime: expected an integer, found a boolean"},
      {"NumberForText", R"({"function": {"logoText": 5}})",
       R"(function.logoText: expected a text (a string or {"hex": "..."}), found an integer)"},
      {"ArrayForGroup", R"({"address": []})", "address: expected an object, found an array"},
      {"NumberForArray", R"({"address": {"toneType": [0, 0, 0, 5, 0, 0, 0, 0]}})",
       "address.toneType[0]: expected an array, found an integer"},
      {"NullForNumber", R"({"address": {"inc": null}})", "address.inc: expected an integer, found null"},
      {"ByteAboveRange", R"({"function": {"language": 256}})",
       "function.language: 256 is out of range 0..255"},
      {"ByteBelowRange", R"({"function": {"language": -1}})", "function.language: -1 is out of range 0..255"},
      {"ListBelowRange", R"({"function": {"lcdContrast": -2}})",
       "function.lcdContrast: -2 is out of range -1..255"},
      {"AddressAboveRange", R"({"address": {"address": [0, 0, 0, 0, 0, 0, 0, 2097152]}})",
       "address.address[7]: 2097152 is out of range 0..2097151"},
      {"CheckAboveRange", R"({"messageHeads": {"rxMesg": )" + arrayOf(31, 0).replace(0, 1, "[2,") + "}}",
       "messageHeads.rxMesg[0]: 2 is out of range 0..1"},
      {"ShortArray", R"({"address": {"status": [1, 0, 0, 0, 0, 0, 0]}})",
       "address.status: expected an array of 8, found 7 elements"},
      {"LongHeadArray", R"({"messageHeads": {"headText": )" + arrayOf(33, "") + "}}",
       "messageHeads.headText: expected an array of 32, found 33 elements"},
      {"NineKeySets", R"({"keySets": )" + arrayOf(9, Json(std::vector<Json>(40, Json::object()))) + "}",
       "keySets: expected an array of 10, found 9 elements"},
      {"KeySetOfFortyOneRows",
       R"({"keySets": )" + Json(std::vector<Json>(10, Json(std::vector<Json>(41, Json::object())))).dump() +
           "}",
       "keySets[0]: expected an array of 40, found 41 elements"},
      {"ThreeKeyEnables", keySetsDocument(0, 0, {{"keyEnable", {1, 0, 1}}}),
       "keySets[0][0].keyEnable: expected an array of 4, found 3 elements"},
      {"TableNameTooLong", keySetsDocument(2, 7, {{"tableName", std::string(44, 'N')}}),
       "keySets[2][7].tableName: 44 bytes, at most 42"},
      {"ChineseTableNameTooLong",
       keySetsDocument(9, 39, {{"tableName", "一二三四五六七八九十一二三四五六七八九十一二"}}),
       "keySets[9][39].tableName: 44 bytes, at most 42"},
      {"LogoTooLong", R"({"function": {"logoText": "欢迎使用无线呼叫系统A"}})",
       "function.logoText: 21 bytes, at most 20"},
      {"IdTooLong", keySetsDocument(0, 0, {{"id", "12345"}}),
       R"(keySets[0][0].id: expected up to four hexadecimal digits, found "12345")"},
      {"HeadTextTooLong", R"({"messageHeads": {"headText": )" + arrayOf(32, std::string(129, 'h')) + "}}",
       "messageHeads.headText[0]: 129 bytes, at most 128"},
      {"HexTooLong", R"({"function": {"otaPassword": {"hex": "313233343536373839"}}})",
       "function.otaPassword: 9 bytes, at most 8"},
      {"CharacterNotInCodePage", R"({"function": {"logoText": "Hi 😀"}})",
       "function.logoText: the character \"😀\" (U+1F600) cannot be written in code page CP936"},
      {"HangulNotInCodePage", keySetsDocument(1, 2, {{"tableName", "회의실"}}),
       "keySets[1][2].tableName: the character \"회\" (U+D68C) cannot be written in code page CP936"},
      {"HexOddDigits", R"({"function": {"serialNumber": {"hex": "123"}}})",
       "function.serialNumber.hex: expected pairs of hexadecimal digits"},
      {"HexNotDigits", R"({"function": {"serialNumber": {"hex": "3G"}}})",
       "function.serialNumber.hex: expected pairs of hexadecimal digits"},
      {"HexNotString", R"({"function": {"serialNumber": {"hex": 12}}})",
       R"(function.serialNumber: expected a text (a string or {"hex": "..."}), found an object)"},
      {"HexWithOtherKeys", R"({"function": {"serialNumber": {"hex": "31", "text": "1"}}})",
       R"(function.serialNumber: expected a text (a string or {"hex": "..."}), found an object)"},
      {"FrequencyOfThreeDecimals", R"({"function": {"frequency": "152.825"}})",
       "function.frequency: " + notFrequency + R"("152.825")"},
      {"FrequencyWithAComma", R"({"function": {"frequency": "152,8250"}})",
       "function.frequency: " + notFrequency + R"("152,8250")"},
      {"FrequencyWithoutAPoint", R"({"function": {"frequency": "15282500"}})",
       "function.frequency: " + notFrequency + R"("15282500")"},
      {"FrequencyBelowTheIntermediateFrequency", R"({"function": {"frequency": "021.3999"}})",
       "function.frequency: " + notFrequency + R"("021.3999")"},
      {"FrequencyOfZero", R"({"function": {"frequency": "000.0000"}})",
       "function.frequency: " + notFrequency + R"("000.0000")"},
      {"IdWithALetterBeyondF", keySetsDocument(4, 9, {{"id", "12G4"}}),
       R"(keySets[4][9].id: expected up to four hexadecimal digits, found "12G4")"},
      {"IdWithASpace", keySetsDocument(0, 0, {{"id", "1 AB"}}),
       R"(keySets[0][0].id: expected up to four hexadecimal digits, found "1 AB")"},
      {"IdOfFullWidthDigits", keySetsDocument(0, 1, {{"id", "１２"}}),
       R"(keySets[0][1].id: expected up to four hexadecimal digits, found "１２")"},
      {"PasswordOfThreeDigits", R"({"function": {"handwritePassword": "123"}})",
       R"(function.handwritePassword: expected four digits, found "123")"},
      {"PasswordWithALetter", R"({"function": {"handwritePassword": "12a4"}})",
       R"(function.handwritePassword: expected four digits, found "12a4")"},
      {"EmptyPassword", R"({"function": {"handwritePassword": ""}})",
       R"(function.handwritePassword: expected four digits, found "")"},
      {"StampNoDate", R"({"stamp": "2026-02-30T10:00"})",
       R"(stamp: expected a date and time YYYY-MM-DDTHH:MM, year 2000 to 2255, found "2026-02-30T10:00")"},
      {"StampWithSeconds", R"({"stamp": "2026-03-07T14:05:00"})",
       R"(stamp: expected a date and time YYYY-MM-DDTHH:MM, year 2000 to 2255, found "2026-03-07T14:05:00")"},
      {"StampNumber", R"({"stamp": 20260307})",
       R"(stamp: expected a stamp (a string or {"hex": "..."}), found an integer)"},
      {"StampNull", R"({"stamp": null})",
       R"(stamp: expected a stamp (a string or {"hex": "..."}), found null)"},
      {"StampOfSixBytes", R"({"stamp": {"hex": "A51A03070E05"}})", "stamp: 6 bytes, expected 7"},
      {"StampHexNotDigits", R"({"stamp": {"hex": "A51A03070E05XX"}})",
       "stamp.hex: expected pairs of hexadecimal digits"},
  };
}

class BadDocumentTest : public PagerctlTest, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(BadDocumentTest, IsRefusedWithItsFieldAndNothingIsWritten) {
  writeText("doc.json", GetParam().document);
  writeText("out.sav", "previous");
  const PagerctlRun built = run({"build", "@doc.json", "-o", "@out.sav"});
  EXPECT_EQ(built.status, 2);
  EXPECT_EQ(built.err, "pagerctl: " + path("doc.json") + ": " + GetParam().message + "\n");
  EXPECT_EQ(built.out, "");
  EXPECT_EQ(readText("out.sav"), "previous");
}

INSTANTIATE_TEST_SUITE_P(Documents, BadDocumentTest, ::testing::ValuesIn(badDocuments()),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadBuild {
  const char* name;
  std::vector<std::string> arguments;  // after "build"; @name is a file in the test's folder
  std::string message;                 // "{folder}" stands for the test's folder
};

void PrintTo(const BadBuild& c, std::ostream* out) { *out << c.name; }

std::vector<BadBuild> badBuilds() {
  const std::string notStamp = ": expected keep or a date and time YYYY-MM-DDTHH:MM, year 2000 to 2255";
  return {
      {"MissingDocument",
       {"@absent.json", "-o", "@out.sav"},
       R"(Cannot read "{folder}/absent.json": No such file or directory)"},
      {"DocumentIsAFolder", {"@", "-o", "@out.sav"}, R"(Cannot read "{folder}/": Is a directory)"},
      {"MissingBase",
       {"@doc.json", "--base", "@absent.sav", "-o", "@out.sav"},
       R"(Cannot read "{folder}/absent.sav": No such file or directory)"},
      {"OutputInMissingFolder",
       {"@doc.json", "-o", "@absent/out.sav"},
       R"(Cannot write "{folder}/absent/out.sav": No such file or directory)"},
      {"UnknownCodePage",
       {"@doc.json", "-o", "@out.sav", "--codepage", "NO-SUCH-PAGE"},
       R"(--codepage: unknown code page "NO-SUCH-PAGE")"},
      {"CodePageOfFourByteUnits",
       {"@doc.json", "-o", "@out.sav", "--codepage", "UCS-4"},
       R"(--codepage: code page "UCS-4" does not keep ASCII as single bytes)"},
      {"StampMonthOutOfRange",
       {"@doc.json", "-o", "@out.sav", "--stamp", "2026-13-01T00:00"},
       "--stamp 2026-13-01T00:00" + notStamp},
      {"StampNotALeapDay",
       {"@doc.json", "-o", "@out.sav", "--stamp", "2026-02-29T12:00"},
       "--stamp 2026-02-29T12:00" + notStamp},
      {"StampYearTheImageCannotHold",
       {"@doc.json", "-o", "@out.sav", "--stamp", "1999-12-31T23:59"},
       "--stamp 1999-12-31T23:59" + notStamp},
      {"StampWithSpace",
       {"@doc.json", "-o", "@out.sav", "--stamp", "2026-03-07 14:05"},
       "--stamp 2026-03-07 14:05" + notStamp},
      {"StampHourOutOfRange",
       {"@doc.json", "-o", "@out.sav", "--stamp", "2026-03-07T24:00"},
       "--stamp 2026-03-07T24:00" + notStamp},
      {"StampKeepWithoutAStampInTheDocument",
       {"@doc.json", "-o", "@out.sav", "--stamp", "keep"},
       "{folder}/doc.json: stamp: missing, --stamp keep needs one"},
  };
}

// Messages of the tables name files in the test's folder as "{folder}".
class RefusalTest : public PagerctlTest {
 protected:
  std::string inFolder(std::string message) const {
    if (const std::size_t at = message.find("{folder}"); at != std::string::npos)
      message.replace(at, 8, folder().string());
    return message;
  }
};

class BadBuildTest : public RefusalTest, public ::testing::WithParamInterface<BadBuild> {};

TEST_P(BadBuildTest, IsRefusedAndNothingIsWritten) {
  writeText("doc.json", "{}");
  std::vector<std::string> arguments{"build"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const PagerctlRun built = run(arguments);
  EXPECT_EQ(built.status, 2);
  EXPECT_EQ(built.err, "pagerctl: " + inFolder(GetParam().message) + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
}

INSTANTIATE_TEST_SUITE_P(Options, BadBuildTest, ::testing::ValuesIn(badBuilds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadBuildTest, LeapDayStampIsAccepted) {
  writeText("doc.json", "{}");
  EXPECT_EQ(run({"build", "@doc.json", "-o", "@out.sav", "--stamp", "2028-02-29T23:59"}).status, 0);
  EXPECT_EQ(readImage("out.sav")[0xB1], 28);
}

struct BadWrite {
  const char* name;
  std::vector<std::string> arguments;  // after "write"
  std::string message;                 // "{folder}" stands for the test's folder
  Streams streams = {};
};

void PrintTo(const BadWrite& c, std::ostream* out) { *out << c.name; }

std::vector<BadWrite> badWrites() {
  const std::string seeHelp = " (see pagerctl --help)";
  const std::string notTenDigits = "expected ten digits, such as 0000000100" + seeHelp;
  const std::string notAnAddress = " is out of range 0..2097151" + seeHelp;
  const std::string notACount = " is out of range 1..2147483647" + seeHelp;
  const auto notANumber = [&seeHelp](const std::string& text) {
    return "expected an integer, found \"" + text + "\"" + seeHelp;
  };
  const std::string notAnImage =
      R"(: does not begin with "SUN9", an erased or foreign image (--force writes it all the same))";
  return {
      {"ErasedImage", {"@erased.sav"}, "{folder}/erased.sav" + notAnImage},
      {"ErasedImageFromStandardInput", {"-"}, "standard input" + notAnImage, inputFrom("@erased.sav")},
      {"ZeroImage", {"@zero.sav", "--count", "2"}, "{folder}/zero.sav" + notAnImage},
      {"ForeignImage", {"@foreign.sav"}, "{folder}/foreign.sav" + notAnImage},
      {"AddressAboveTheLast", {"@in.sav", "--address", "2097152"}, "--address: 2097152" + notAnAddress},
      {"NegativeAddress", {"@in.sav", "--address", "-1"}, "--address: -1" + notAnAddress},
      {"AddressBeyondEveryNumber",
       {"@in.sav", "--address", "99999999999999999999"},
       "--address: 99999999999999999999" + notAnAddress},
      {"AddressInHexadecimal", {"@in.sav", "--address", "0x10"}, "--address: " + notANumber("0x10")},
      {"AddressWithALetter", {"@in.sav", "--address=12a"}, "--address: " + notANumber("12a")},
      {"EmptyAddress", {"@in.sav", "--address="}, "--address: 1 required ADDRESS missing" + seeHelp},
      {"CountOfZero", {"@in.sav", "--count", "0"}, "--count: 0" + notACount},
      {"NegativeCount", {"@in.sav", "--count", "-3"}, "--count: -3" + notACount},
      {"CountBeyondAnInt", {"@in.sav", "--count", "2147483648"}, "--count: 2147483648" + notACount},
      {"CountNotANumber", {"@in.sav", "--count", "x"}, "--count: " + notANumber("x")},
      {"CountWithAFraction", {"@in.sav", "--count", "1.5"}, "--count: " + notANumber("1.5")},
      {"CountWithAPlus", {"@in.sav", "--count", "+2"}, "--count: " + notANumber("+2")},
      {"SerialOfNineDigits", {"@in.sav", "--serial", "123456789"}, "--serial: " + notTenDigits},
      {"SerialOfElevenDigits", {"@in.sav", "--serial", "10000000000"}, "--serial: " + notTenDigits},
      {"SerialWithALetter", {"@in.sav", "--serial", "000000000A"}, "--serial: " + notTenDigits},
  };
}

// write refuses before it opens the programmer: the simulated pager's memory file is never made.
class BadWriteTest : public RefusalTest, public ::testing::WithParamInterface<BadWrite> {
 protected:
  static ConfigImage filled(std::uint8_t byte) {
    ConfigImage image;
    image.bytes.fill(byte);
    return image;
  }
};

TEST_P(BadWriteTest, IsRefusedBeforeTheProgrammerOpens) {
  ConfigImage image;
  PagerSettings settings;
  encodeImage(settings, image, test::kTestLocalTime);
  std::copy_n("XXXX", 4, image.bytes.begin());
  writeImage("foreign.sav", image);
  writeImage("erased.sav", filled(0xFF));
  writeImage("zero.sav", filled(0x00));
  std::vector<std::string> arguments{"write", "--simulator=" + path("pager.flash")};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const PagerctlRun written = run(arguments, GetParam().streams);
  EXPECT_EQ(written.status, 2);
  EXPECT_EQ(written.err, "pagerctl: " + inFolder(GetParam().message) + "\n");
  EXPECT_EQ(written.out, "");
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadWriteTest, ::testing::ValuesIn(badWrites()),
                         [](const auto& info) { return std::string(info.param.name); });

// A verb that reads an image; "@file" is the file under test, or, given "-", its standard input.
// "@image.sav" is a good image.
struct ImageReader {
  const char* name;
  std::vector<std::string> arguments;
};

// The bytes are made when the case runs: every run of the test program lays out all the cases,
// and copies them several times over, a megabyte each time.
struct WrongSize {
  const char* name;
  std::vector<std::uint8_t> (*bytes)();
};

void PrintTo(const ImageReader& c, std::ostream* out) { *out << c.name; }
void PrintTo(const WrongSize& c, std::ostream* out) { *out << c.name; }

std::vector<ImageReader> imageReaders() {
  return {
      {"Show", {"show", "@file"}},
      {"Dump", {"dump", "--all", "@file"}},
      {"DiffFirst", {"diff", "@file", "@image.sav"}},
      {"DiffSecond", {"diff", "@image.sav", "@file"}},
      {"BuildBase", {"build", "@doc.json", "--base", "@file", "-o", "@out.sav"}},
      {"Write", {"write", "@file", "--simulator=@pager.flash"}},
      {"ShowFromStandardInput", {"show", "-"}},
      {"DumpFromStandardInput", {"dump", "--all", "-"}},
      {"DiffFirstFromStandardInput", {"diff", "-", "@image.sav"}},
      {"BuildBaseFromStandardInput", {"build", "@doc.json", "--base", "-", "-o", "@out.sav"}},
      {"WriteFromStandardInput", {"write", "-", "--simulator=@pager.flash"}},
  };
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<WrongSize> wrongSizes() {
  return {
      {"Empty", [] { return std::vector<std::uint8_t>{}; }},
      {"MagicAlone", [] { return bytesOf("SUN9"); }},
      {"TenThousandBytes", [] { return std::vector<std::uint8_t>(10000, 0x53); }},
      {"OneByteShort", [] { return std::vector<std::uint8_t>(kImageSize - 1, 0); }},
      {"OneByteLonger", [] { return std::vector<std::uint8_t>(kImageSize + 1, 0); }},
      {"OneMegabyte", [] { return std::vector<std::uint8_t>(1 << 20, 0xFF); }},
      {"SettingsDocument",
       [] {
         std::ifstream example(PAGERPROG_SOURCE_DIR "/examples/english-pager.json", std::ios::binary);
         return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(example),
                                          std::istreambuf_iterator<char>()};
       }},
  };
}

class WrongSizeTest : public PagerctlTest,
                      public ::testing::WithParamInterface<std::tuple<ImageReader, WrongSize>> {};

TEST_P(WrongSizeTest, IsNotAnImage) {
  const auto& [reader, file] = GetParam();
  const std::vector<std::uint8_t> bytes = file.bytes();
  writeBytes(folder() / "file", bytes);
  PagerSettings settings;
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  writeImage("image.sav", image);
  writeText("doc.json", "{}");
  const bool standardInput = std::ranges::find(reader.arguments, "-") != reader.arguments.end();
  const PagerctlRun result = run(reader.arguments, standardInput ? inputFrom("@file") : Streams{});
  // Standard input is read no further than one byte past an image.
  const std::string size =
      standardInput && bytes.size() > kImageSize ? "more than 23552" : std::to_string(bytes.size());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "pagerctl: " + (standardInput ? "standard input" : path("file")) + ": " + size +
                            " bytes, not a pager image (23552 bytes)\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash")) << "the programmer was not opened";
}

INSTANTIATE_TEST_SUITE_P(Files, WrongSizeTest,
                         ::testing::Combine(::testing::ValuesIn(imageReaders()),
                                            ::testing::ValuesIn(wrongSizes())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace pager::testing
