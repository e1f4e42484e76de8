// The settings document's faults: each refused with one line that names the field and says what
// is wrong, by the reader or, for a value no pager may get, by the settings check.

#include <gtest/gtest.h>

#include "DocumentRig.h"
#include "support/KeySetRows.h"

namespace pager::testing {
namespace {

// A faulty document and the one message it must give. The document is kept as text, as some
// faults, such as a key given twice, a number too large for a double or a string without its end,
// cannot be held in a Json value. Each row carries a single fault, because its test accepts
// exactly one message.
struct BadDocument {
  const char* name;
  std::string document;
  // Compared whole, not searched for a part, so the wording of the JSON parser's own messages is
  // fixed here too. Fields are named by path with indices from 0, as in keySets[3][5].name.
  std::string message;  // what follows "pagerctl: <document path>: "
};

// Prints the name alone when a case fails; some documents run to 100000 characters and more.
void PrintTo(const BadDocument& c, std::ostream* out) { *out << c.name; }

// Builds a document with only the key sets in it and value laid into one row. The arrays must come
// out at full size, 10 sets of 40 rows, or the refusal would be about their length, as in
// NineKeySets, and not about the row. With set 3, row 5 and a key "name", the message has to name
// keySets[3][5].name.
std::string keySetsDocument(std::size_t set, std::size_t row, const Json& value) {
  return Json{{"keySets", keySetsWith(set, row, value)}}.dump();
}

// Gives the array as compact text: arrayOf(3, 0) is [0,0,0]. Rows edit that text by position, so
// it must begin with the bracket. arrayOf(31, 0).replace(0, 1, "[2,") trades the bracket for "[2,"
// and yields 32 elements, the first of them 2; replace(1, 0, ...) puts a text in right after the
// bracket.
std::string arrayOf(std::size_t count, const Json& element) {
  // Parentheses, not braces, around the vector: braces could be read as an array that holds this
  // array.
  return Json(std::vector<Json>(count, element)).dump();
}

// Text limits count code page bytes, not characters: ChineseTableNameTooLong has 22 characters of
// two bytes, 44 against 42, and LogoTooLong has ten of two bytes and one of one, 21 against 20.
// Long input is quoted back cut to 40 characters, an opening quote included: 40 of k, but a quote
// and 39 of f. Parser columns count from 1: UnterminatedLongString has 2 + 100000 characters, so
// its end is met at column 100003, and NotJson breaks at its fourteenth character, the closing
// brace.
std::vector<BadDocument> badDocuments() {
  // Shared by the frequency rows, which add the refused text in quotes. A text of the wrong form,
  // such as 152.825 with three decimals, gets the same message as a well-formed value out of
  // range, such as 021.3999, one step of 0.0001 below the lower bound.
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
      {"UnterminatedLongString", R"({")" + std::string(100000, 'j'),
       "not a JSON document: parse error at line 1, column 100003: syntax error while parsing object key - "
       "invalid string: missing closing quote; last read: '\"" +
           std::string(39, 'j') + "...'; expected string literal"},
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
      {"NulInsideAText", R"({"function": {"logoText": "AC\u0000ME"}})",
       "function.logoText: a NUL character (\\u0000) inside the text, where the pager would end it"},
      {"NulEndingAHeadText",
       R"({"messageHeads": {"headText": )" + arrayOf(31, "").replace(1, 0, R"("A\u0000",)") + "}}",
       "messageHeads.headText[0]: a NUL character (\\u0000) inside the text, where the pager would end it"},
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

class BadDocumentTest : public ::testing::TestWithParam<BadDocument> {};

TEST_P(BadDocumentTest, IsRefusedWithItsField) {
  // refusals gives the messages without the leading pagerctl and path, as the rows hold them.
  // Since the whole list is compared, a second message fails the case, and so does a document that
  // draws none.
  EXPECT_EQ(refusals(GetParam().document), std::vector<std::string>{GetParam().message});
}

// A number its setting can hold, out of its range, is the settings check's to name: so every one
// is named, with the other settings at fault.
TEST(OutOfRangeDocumentTest, NamesEverySettingAtFault) {
  // Three groups are at fault at once, yet each value has the right type and each array the right
  // length: 8 addresses, and a 2 before 31 zeros for the 32 of rxMesg. A wrong type or length is
  // the reader's to refuse, so it would not exercise the settings check.
  const std::string document = R"({"function": {"frequency": "12"}, "address": {"address": )" +
                               arrayOf(8, 2097152) + R"(}, "messageHeads": {"rxMesg": )" +
                               arrayOf(31, 0).replace(0, 1, "[2,") + "}}";
  // The messages stand in the order function, address, messageHeads. The lists are compared
  // element by element, so the order counts as much as the text.
  std::vector<std::string> expected{
      R"(function.frequency: expected a frequency ddd.dddd from 021.4000 to 999.9999 (MHz), found "12")"};
  // 2097152 is one above the limit, and each of the eight elements gets its own line; nothing is
  // summed up for the array.
  for (int i = 0; i < 8; ++i)
    expected.push_back("address.address[" + std::to_string(i) + "]: 2097152 is out of range 0..2097151");
  // Only element 0 is at fault, as the 31 zeros lie within 0..1. With it the list has 1 + 8 + 1 =
  // 10 messages.
  expected.push_back("messageHeads.rxMesg[0]: 2 is out of range 0..1");
  EXPECT_EQ(refusals(document), expected);
}

// badDocuments runs while the tests are being registered, before they start, and ValuesIn keeps
// its own copy of the rows. googletest builds the test names from the name field, so a new row
// needs a unique name without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Documents, BadDocumentTest, ::testing::ValuesIn(badDocuments()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager::testing
