// Order manifests read against the example images: each row gives its pager the settings of the
// image with the row's cells over them, and a manifest that would program a pager wrongly is
// refused whole, with the line and the column at fault.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "document/DocumentReader.h"
#include "document/DocumentWriter.h"
#include "document/Manifest.h"
#include "image/SettingsFields.h"
#include "support/WrongSettings.h"

namespace pager::testing {
namespace {

// Runs readManifest over tables of manifests and checks what each row would put into its pager. A
// good manifest is judged by applying its rows to fresh copies of the image with applyManifestRow
// and comparing the printed documents with hand-edited copies; a bad one by its exact message and
// the absence of rows; one in another encoding by its UTF-8 twin. The images come from the example
// documents, read anew on each call, so no case shares settings with another. The single tests at
// the end cover the shipped example, clashes between field names and what a row stores.
PagerSettings exampleSettings(const char* name) {
  // Binary mode keeps the bytes as they are on disk, with no translation of line ends on the way
  // in.
  std::ifstream in(std::string(PAGERPROG_SOURCE_DIR "/examples/") + name, std::ios::binary);
  // The braces matter: with parentheses this line could be parsed as the declaration of a
  // function. A file that cannot be opened gives an empty string here.
  const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  PagerSettings settings;
  // The reader hands back the document's stamp as well; it is dropped, since only the settings are
  // compared.
  std::optional<EncodeStamp> stamp;
  const DocumentResult read = readSettingsDocument(json, CodePage(), settings, stamp);
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
  // After a failure the test goes on with whatever settings the reader left, so look at this
  // message first.
  EXPECT_TRUE(read.ok) << name << ": " << read.message;
  return settings;
}

// Language 2, logo "ACME HOSPITAL PAGING", address 1 1234567, serial number 0000012345.
PagerSettings englishImage() { return exampleSettings("english-pager.json"); }

// Language 0, logo "欢迎使用无线呼叫系统", address 1 1528250, serial number 2026000001.
PagerSettings chineseImage() { return exampleSettings("chinese-pager.json"); }

// Settings as a document prints them, so that a failure shows the settings that differ.
std::string document(const PagerSettings& settings) {
  // Both sides of a comparison get the same default stamp, so two texts can differ only through
  // their settings.
  return settingsDocumentText(settings, EncodeStamp{}, CodePage(), TextForm::automatic);
}

using Edit = std::function<void(PagerSettings&)>;

struct ExpectedRow {
  std::size_t line;
  Edit edit;  // what the row changes in the image's settings
};

// The image is held as a function, not as settings, so the example is read when the test runs and
// not while the table is being built.
struct GoodManifest {
  const char* name;
  PagerSettings (*image)();
  std::string csv;
  std::vector<ExpectedRow> rows;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of a
// dump of the struct's bytes.
void PrintTo(const GoodManifest& c, std::ostream* out) { *out << c.name; }

// Columns address1 to address8 count from 1, the array from 0: address1 is element 0 and address8
// element 7.
void setAddress1(PagerSettings& s, std::uint32_t address) { s.address.address[0] = address; }

// Each edit lists only what differs from the image. A cell that repeats the image's value, or is
// empty, has no line in the edit, and the comparison of whole documents then proves that nothing
// else moved.
std::vector<GoodManifest> goodManifests() {
  return {
      {"AddressAndSerialNumber",
       englishImage,
       "address1,serialNumber\n1234600,0000000100\n1234608,0000000101\n",
       {{2,
         [](PagerSettings& s) {
           setAddress1(s, 1234600);
           s.function.serialNumber = "0000000100";
         }},
        {3,
         [](PagerSettings& s) {
           setAddress1(s, 1234608);
           s.function.serialNumber = "0000000101";
         }}}},
      {"QuotedCells",
       englishImage,
       "\"logoText\",address1,messageHeads.headText[3]\n"
       "\"WARD 4, \"\"EAST\"\"\",1234600,\"Call desk\nthen ward\"\n"
       "\"\",\"1234601\",\"A\r\nB\"\n",
       {{2,
         [](PagerSettings& s) {
           // Inside a quoted cell a comma is text and two quotes stand for one, so "WARD 4,
           // ""EAST""" is read as WARD 4, "EAST".
           s.function.logoText = "WARD 4, \"EAST\"";
           setAddress1(s, 1234600);
           // A line end inside quotes belongs to the text and does not end the row.
           test::putHeadText(s, 3, "Call desk\nthen ward");
         }},
        {4,
         [](PagerSettings& s) {
           // The logo cell of this row is a quoted empty one, which keeps the image's logo just as
           // an unquoted empty cell does; hence no edit for it. The quoted number is read like a
           // bare one.
           setAddress1(s, 1234601);
           // The CR LF inside the quotes is kept as two characters, not folded into a single line
           // feed.
           test::putHeadText(s, 3, "A\r\nB");
         }}}},
      {"CrlfByteOrderMarkAndNoFinalLineEnd",
       englishImage,
       "\xEF\xBB\xBF"
       "address1,language\r\n1234600,2\r\n1234601,0",
       {{2, [](PagerSettings& s) { setAddress1(s, 1234600); }},
        {3,
         [](PagerSettings& s) {
           setAddress1(s, 1234601);
           // The first row's language 2 is what the English image has already, so only this row
           // changes it. The row also shows that the last line counts without a line end.
           s.function.language = 0;
         }}}},
      {"ChineseLogoText",
       chineseImage,
       "address1,logoText,serialNumber\n1528300,欢迎光临,2026000100\n1528301,\"病房 3, 东区\",2026000101\n",
       {{2,
         [](PagerSettings& s) {
           setAddress1(s, 1528300);
           // Settings hold texts in the bytes of the code page, not in UTF-8: the four characters
           // become eight bytes of CP936.
           s.function.logoText = "\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9";
           s.function.serialNumber = "2026000100";
         }},
        {3,
         [](PagerSettings& s) {
           setAddress1(s, 1528301);
           // The cell is quoted for its comma. Four Chinese characters at two bytes each and four
           // ASCII characters make 12 bytes, within the logo's 20.
           s.function.logoText = "\xB2\xA1\xB7\xBF 3, \xB6\xAB\xC7\xF8";
           s.function.serialNumber = "2026000101";
         }}}},
      // An empty cell keeps the image's value: row 2 is the image's address 1, row 1 its serial number.
      {"EmptyCellsKeepTheImage",
       englishImage,
       "address1,serialNumber,logoText\n1234600,,\n,0000000200,NIGHT DESK\n",
       {{2, [](PagerSettings& s) { setAddress1(s, 1234600); }},
        {3,
         [](PagerSettings& s) {
           s.function.serialNumber = "0000000200";
           s.function.logoText = "NIGHT DESK";
         }}}},
      {"DocumentPathsAndFieldNames",
       englishImage,
       "function.lcdContrast,address.toneType[1][3],keySets[2][7].id,inc,frequency,address8,address1\n"
       "-1,3,ab12,1,152.8250,42,1234600\n",
       {{2,
         [](PagerSettings& s) {
           // For this setting -1 is a legal value, while language refuses it: the lower bound
           // belongs to the field, as the ranges in the bad manifests show.
           s.function.lcdContrast = -1;
           s.address.toneType[1][3] = 3;
           // The cell says ab12; the ID is stored in capitals. Both indices in the path count from
           // 0, unlike the number in address8.
           s.keySets.tables[2].rows[7].id = "AB12";
           s.address.inc = 1;
           s.function.frequency = "152.8250";
           s.address.address[7] = 42;
           setAddress1(s, 1234600);
         }}}},
      // Without a column for it, every pager gets the image's serial number, as a series does.
      {"BlankLinesBetweenRows",
       englishImage,
       "\naddress1\n\n1234600\n \t\r\n\n1234601\n\n",
       {{4, [](PagerSettings& s) { setAddress1(s, 1234600); }},
        {7, [](PagerSettings& s) { setAddress1(s, 1234601); }}}},
  };
}

class GoodManifestTest : public ::testing::TestWithParam<GoodManifest> {};

// For each row two copies of the image are made, one changed by the expected edit and one by
// applyManifestRow, and their printed documents must agree.
TEST_P(GoodManifestTest, EachRowGivesItsPagerTheImageWithTheRowOverIt) {
  const PagerSettings image = GetParam().image();
  const ManifestResult read = readManifest(GetParam().csv, CodePage(), image);
  ASSERT_TRUE(read.ok) << read.message;
  // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(read.rows.size(), GetParam().rows.size());
  for (std::size_t i = 0; i < read.rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const ManifestRow& row = read.rows[i];
    // The number counts rows from 1 and skips the header and blank lines, so it differs from the
    // line in the file.
    EXPECT_EQ(row.number, i + 1);
    EXPECT_EQ(row.line, GetParam().rows[i].line);
    PagerSettings expected = image;
    GetParam().rows[i].edit(expected);
    // A new copy for every row: a row lies over the image, not over the row before it, so a cell
    // left empty here must not pick up the previous pager's value.
    PagerSettings pager = image;
    applyManifestRow(row, pager);
    EXPECT_EQ(document(pager), document(expected));
    // The identity is that of the merged settings. Where a row gives no serial number or address
    // 1, the image's value must count in it.
    EXPECT_EQ(row.identity, identityOf(expected));
  }
}

// The case's name becomes part of the test's name, so it has to be unique in its table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, GoodManifestTest, ::testing::ValuesIn(goodManifests()),
                         [](const auto& info) { return std::string(info.param.name); });

// The last two members have defaults, so most cases give only three values. The values are
// positional: a case that names an encoding must spell out the image before it, even when that is
// englishImage.
struct BadManifest {
  const char* name;
  std::string csv;
  std::string message;  // what follows the file's name
  PagerSettings (*image)() = englishImage;
  std::string encoding = "UTF-8";
};

void PrintTo(const BadManifest& c, std::ostream* out) { *out << c.name; }

// An image whose logo, 丄 in GBK, a Korean pager reads back otherwise.
PagerSettings imageWithChineseLogo() {
  PagerSettings settings = englishImage();
  settings.function.language = 0;
  // The second byte, 0x41, is below 0x80; a character of that kind is what comes back changed
  // under language 1.
  settings.function.logoText = "\x81\x41";
  return settings;
}

// Expected only after faults in text read as UTF-8. When the caller has named another encoding,
// such as GB18030, the message ends without it.
const std::string kEncodingHint =
    "; a manifest in another encoding is read with --encoding NAME, such as --encoding GB18030";

// A fault is placed by line and by the column's name as the header spells it, or by the column's
// number where no name can be given: a cell beyond the header, an unnamed column, a header that is
// not valid text. A name with unusual characters is quoted, and a long one cut, 60 letters to 40
// and three dots.
std::vector<BadManifest> badManifests() {
  // The common tail of the messages for a header cell that matches no setting. It has to agree
  // word for word with what readManifest prints.
  const std::string noSetting =
      "names no setting (address1 to address8, a field of function or address, or a path of the settings "
      "document such as messageHeads.headText[3])";
  return {
      // The file as CSV.
      {"Empty", "", "line 1, column 1: no header naming the columns"},
      {"OnlyBlankLines", "\xEF\xBB\xBF\n  \r\n", "line 3, column 1: no header naming the columns"},
      {"HeaderAlone", "\naddress1\r\n\r\n", "line 2, column 1: no rows after the header"},
      {"UnterminatedQuote", "address1,logoText\n1234600,\"WARD\n1234601,X\n",
       "line 2, column logoText: a quote that is never closed"},
      {"TextAfterClosingQuote", "address1,logoText\n1234600,\"WARD\" 4\n",
       "line 2, column logoText: text after the closing quote of a cell"},
      {"TextAfterAQuoteThatSpansLines", "logoText\n\"A\nB\nC\"D\n",
       "line 4, column logoText: text after the closing quote of a cell"},
      {"QuoteInsideAnUnquotedCell", "logoText\nWARD \"4\"\n",
       "line 2, column logoText: a quote inside a cell that does not start with one"},
      {"CarriageReturnAlone", "address1\r1234600\n", "line 1, column 1: a carriage return that ends no line"},
      {"TooFewCells", "address1,serialNumber\n1234600,0000000100\n1234601\n",
       "line 3, column serialNumber: 1 cell, but the header names 2"},
      {"TooManyCells", "address1\n1234600,\n", "line 2, column 2: 2 cells, but the header names 1"},
      {"CellsCountedAfterAMultiLineCell", "logoText,address1\n\"A\nB\",1\n\"C\",2,3\n",
       "line 4, column 3: 3 cells, but the header names 2"},
      {"InvalidUtf8", "address1,logoText\n1234600,OK\n1234601,\"A\n\xFF\"\n",
       "line 4, column logoText: byte 0xFF is not UTF-8 text" + kEncodingHint},
      {"OverlongUtf8", "logoText\n\xC0\xAF\n",
       "line 2, column logoText: byte 0xC0 is not UTF-8 text" + kEncodingHint},
      {"InvalidUtf8InTheHeader", "logo\xFFText\n1\n",
       "line 1, column 1: byte 0xFF is not UTF-8 text" + kEncodingHint},
      {"InvalidUtf8PastTheHeadersColumns", "address1\n1234600,\"\"\n1234601,\"A,\xFE\"\n",
       "line 3, column 2: byte 0xFE is not UTF-8 text" + kEncodingHint},
      // Other encodings, through iconv.
      {"UnknownEncoding", "logoText\nA\n", R"(cannot be read as "NOSUCH", an encoding iconv does not know)",
       englishImage, "NOSUCH"},
      {"NoEncodingAtAll", "logoText\nA\n", R"(cannot be read as "", an encoding iconv does not know)",
       englishImage, ""},
      {"EncodingThatWouldDropBadBytes", "logoText\n\x81\x20\n",
       R"(cannot be read as "GB18030//IGNORE", an encoding iconv does not know)", englishImage,
       "GB18030//IGNORE"},
      {"InvalidGb18030", "address1,logoText\r\n1234600,\xD0\xA1\r\n1234601,\x81\x20\r\n",
       "line 3, column logoText: byte 0x81 is not GB18030 text", englishImage, "GB18030"},
      {"Gb18030CutShortAtTheEnd", "logoText\nA\x81", "line 2, column logoText: byte 0x81 is not GB18030 text",
       englishImage, "GB18030"},
      {"ByteNotInCp1251", "logoText\n\xD1\x98\n", "line 2, column logoText: byte 0x98 is not CP1251 text",
       englishImage, "CP1251"},
      {"NulInAText", std::string("address1,logoText\n1234600,AC\0ME\n", 29),
       "line 2, column logoText: a NUL character (U+0000) inside the text, where the pager would end it"},
      {"NulInAQuotedText", std::string("logoText\n\"A\nB\0\"\n", 16),
       "line 2, column logoText: a NUL character (U+0000) inside the text, where the pager would end it"},
      {"NulInANumber", std::string("language\n2\0\n", 13),
       "line 2, column language: expected an integer, found \"2\\u0000\""},
      // The header.
      {"HeaderSplitBySemicolons", "address1;serialNumber\n1234600;0000000100\n",
       "line 1, column \"address1;serialNumber\": " + noSetting +
           "; columns are separated by commas, not semicolons"},
      {"UnknownColumn", "address1,address9\n1,2\n", "line 1, column address9: " + noSetting},
      {"MisspeltField", "langauge\n2\n", "line 1, column langauge: " + noSetting},
      {"IndexPastTheArray", "address.toneType[8][0]\n1\n",
       "line 1, column address.toneType[8][0]: " + noSetting},
      {"ColumnOfARecord", "function\n1\n", "line 1, column function: names a group of settings, not one"},
      {"ColumnOfAnArray", "toneType\n1\n", "line 1, column toneType: names a group of settings, not one"},
      {"ColumnOfAKeySetRow", "keySets[2][7]\n1\n",
       "line 1, column keySets[2][7]: names a group of settings, not one"},
      {"AddressOneInTwoColumns", "address1,logoText,address.address[0]\n1,A,2\n",
       "line 1, column address.address[0]: the same setting as column address1"},
      {"FieldNameAndItsPath", "language,function.language\n1,2\n",
       "line 1, column function.language: the same setting as column language"},
      {"ColumnGivenTwice", "\r\nlogoText,logoText\r\nA,B\r\n",
       "line 2, column logoText: the same setting as column logoText"},
      {"ColumnWithoutName", "address1,,logoText\n1,2,3\n", "line 1, column 2: the column has no name"},
      {"ColumnNameOnTwoLines", "\"logo\nText\"\n1\n", "line 1, column \"logo\\u000AText\": " + noSetting},
      {"LongColumnName", std::string(60, 'x') + "\n1\n",
       "line 1, column \"" + std::string(40, 'x') + "...\": " + noSetting},
      // Numbers.
      {"NumberOfLetters", "address1,language\n1234600,two\n",
       "line 2, column language: expected an integer, found \"two\""},
      {"NumberWithPlusSign", "language\n+2\n", "line 2, column language: expected an integer, found \"+2\""},
      {"NumberWithSpace", "language\n 2\n", "line 2, column language: expected an integer, found \" 2\""},
      {"NumberWithFraction", "lcdTime\n1.5\n", "line 2, column lcdTime: expected an integer, found \"1.5\""},
      {"AddressPastTheLast", "address1\n2097152\n",
       "line 2, column address1: 2097152 is out of range 0..2097151"},
      {"NoListSelectionWhereNoneIsAllowed", "language\n-1\n",
       "line 2, column language: -1 is out of range 0..255"},
      {"ListBelowNoSelection", "lcdContrast\n-2\n", "line 2, column lcdContrast: -2 is out of range -1..255"},
      {"NumberPastSixtyFourBits", "address8\n99999999999999999999\n",
       "line 2, column address8: 99999999999999999999 is out of range 0..2097151"},
      // Texts.
      {"SerialNumberNotWrittenOut", "serialNumber\n42\n",
       "line 2, column serialNumber: expected ten digits, found \"42\""},
      {"SerialNumberOfLetters", "function.serialNumber\nSN-0000042\n",
       "line 2, column function.serialNumber: expected ten digits, found \"SN-0000042\""},
      {"FrequencyNotInForm", "frequency\n152.825\n",
       "line 2, column frequency: expected a frequency ddd.dddd from 021.4000 to 999.9999 (MHz), found "
       "\"152.825\""},
      {"KeySetIdNotInForm", "keySets[0][0].id\nXYZ\n",
       "line 2, column keySets[0][0].id: expected up to four hexadecimal digits, found \"XYZ\""},
      {"LogoTextTooLong", "logoText\nACME HOSPITAL PAGING 2\n",
       "line 2, column logoText: 22 bytes, at most 20"},
      {"ChineseLogoTextTooLong", "logoText\n欢迎使用无线呼叫系统啊\n",
       "line 2, column logoText: 22 bytes, at most 20", chineseImage},
      {"HeadTextTooLong", "messageHeads.headText[0]\n" + std::string(129, 'h') + "\n",
       "line 2, column messageHeads.headText[0]: 129 bytes, at most 128"},
      {"CharacterTheCodePageLacks", "logoText\nWARD 😀\n",
       "line 2, column logoText: the character \"😀\" (U+1F600) cannot be written in code page CP936"},
      // What the settings check refuses, in the row's column or in the image's setting the row affects.
      {"HeadTextThePagerCuts",
       "function.language,messageHeads.headText[5]\n0,\"" + test::repeated("A中", 40) + "\"\n",
       "line 2, column messageHeads.headText[5]: 120 bytes, of which the pager keeps only the first 76 under "
       "language 0"},
      {"LanguageUnderWhichTheImagesLogoChanges", "address1,language\n1234600,0\n1234601,1\n",
       "line 3: function.logoText: the pager reads it back otherwise from byte 0 on, under language 1",
       imageWithChineseLogo},
      // One identity into two pagers.
      {"AddressOneTwice",
       "address1,serialNumber\n1234600,0000000100\n\n1234601,0000000101\n1234600,0000000102\n",
       "line 5, column address1: address 1 1234600 is on line 2 too"},
      {"AddressOneOfTheImageTwice", "address.address[0],logoText\n,A\n1234567,B\n",
       "line 3, column address.address[0]: address 1 1234567 is on line 2 too"},
      {"SerialNumberTwice", "address1,serialNumber\n1234600,0000000100\n1234601,0000000100\n",
       "line 3, column serialNumber: serial number 0000000100 is on line 2 too"},
      {"SerialNumberOfTheImageTwice", "address1,serialNumber\n1234600,\n1234601,\n",
       "line 3, column serialNumber: serial number 0000012345 is on line 2 too"},
      // The first fault is the one told.
      {"FirstFaultInTheFile", "address1,language\n1234600,2\n1234600,300\n1234601,x\n",
       "line 3, column language: 300 is out of range 0..255"},
  };
}

class BadManifestTest : public ::testing::TestWithParam<BadManifest> {};

TEST_P(BadManifestTest, IsRefusedWithTheLineAndColumnAtFault) {
  const ManifestResult read =
      readManifest(GetParam().csv, CodePage(), GetParam().image(), GetParam().encoding);
  EXPECT_FALSE(read.ok);
  // The whole text is compared, so rewording a message in the reader means changing this table
  // too.
  EXPECT_EQ(read.message, GetParam().message);
  EXPECT_TRUE(read.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BadManifestTest, ::testing::ValuesIn(badManifests()),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected result is not written out as settings but obtained by reading the second text, so a
// case tests the conversion alone.
struct EncodedManifest {
  const char* name;
  // May hold zero bytes, which would end a plain literal, so the UTF-16 case passes its length: 2
  // bytes of byte order mark, 16 for logoText, 4 for the two characters and 2 for each of two line
  // ends, 26 in all.
  std::string bytes;
  std::string encoding;
  std::string utf8;  // the same manifest in UTF-8
};

void PrintTo(const EncodedManifest& c, std::ostream* out) { *out << c.name; }

std::vector<EncodedManifest> encodedManifests() {
  const std::string xiaoXie = "logoText\n小谢\n";
  // Cases with a byte order mark check that it is dropped after decoding; left in place it would
  // become part of the first column's name, and logoText would not be recognised. The CP1251 case
  // shows that the manifest's encoding is independent of the pager's code page, into which the
  // text is converted afterwards.
  return {
      // 小谢 in GB18030 is valid UTF-8 for Сл: only the encoding named tells them apart.
      {"Gb18030BytesReadAsUtf8", "logoText\n\xD0\xA1\xD0\xBB\n", "UTF-8", "logoText\nСл\n"},
      {"Gb18030", "logoText\n\xD0\xA1\xD0\xBB\n", "GB18030", xiaoXie},
      {"Cp936", "logoText\n\xD0\xA1\xD0\xBB\n", "CP936", xiaoXie},
      {"Gb18030WithAByteOrderMark", "\x84\x31\x95\x33logoText\n\xD0\xA1\xD0\xBB\n", "GB18030", xiaoXie},
      {"Cp1251", "logoText\n\xD1\xEB\n", "CP1251", "logoText\nСл\n"},
      {"Utf8WithAByteOrderMark", "\xEF\xBB\xBF" + xiaoXie, "UTF-8", xiaoXie},
      {"Utf8SpeltOtherwise", xiaoXie, "utf8", xiaoXie},
      {"Utf16WithAByteOrderMark",
       std::string(
           "\xFF\xFE\x6C\x00\x6F\x00\x67\x00\x6F\x00\x54\x00\x65\x00\x78\x00\x74\x00\x0A\x00\x0F\x5C\x22"
           "\x8C\x0A\x00",
           26),
       "UTF-16", xiaoXie},
  };
}

class EncodedManifestTest : public ::testing::TestWithParam<EncodedManifest> {};

TEST_P(EncodedManifestTest, GivesTheRowsOfTheSameManifestInUtf8) {
  const ManifestResult read = readManifest(GetParam().bytes, CodePage(), chineseImage(), GetParam().encoding);
  // Read without naming an encoding, which takes the text as UTF-8.
  const ManifestResult utf8 = readManifest(GetParam().utf8, CodePage(), chineseImage());
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_TRUE(utf8.ok) << utf8.message;
  ASSERT_EQ(read.rows.size(), 1U);
  PagerSettings expected = chineseImage();
  applyManifestRow(utf8.rows[0], expected);
  PagerSettings pager = chineseImage();
  applyManifestRow(read.rows[0], pager);
  EXPECT_EQ(document(pager), document(expected));
  // The line is counted in characters of the decoded text, so a line end that takes two bytes in
  // UTF-16 still counts once.
  EXPECT_EQ(read.rows[0].line, 2U);
}

INSTANTIATE_TEST_SUITE_P(Table, EncodedManifestTest, ::testing::ValuesIn(encodedManifests()),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped example programs three pagers from the English example, each of its own identity.
TEST(ManifestTest, ExampleFitsTheEnglishExample) {
  std::ifstream in(PAGERPROG_SOURCE_DIR "/examples/manifest.csv", std::ios::binary);
  const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const ManifestResult read = readManifest(csv, CodePage(), englishImage());
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_EQ(read.rows.size(), 3u);
  // Neighbouring rows are compared. A value repeated in a column for address 1 or the serial
  // number would already have been refused above.
  EXPECT_NE(read.rows[0].identity, read.rows[1].identity);
  EXPECT_NE(read.rows[1].identity, read.rows[2].identity);
}

// Collects names by letting visitFields call a lambda for each field. The record is created only
// because visitFields needs an object; its values are not looked at, and the trailing pack takes
// whatever the field table passes after the value, such as its limit.
template <class Record>
std::set<std::string> fieldNames() {
  std::set<std::string> names;
  auto field = [&](const char* name, auto&, auto...) { names.insert(name); };
  Record record{};
  visitFields(record, field);
  return names;
}

// A column may name a field of function or of address without its record: a field that both
// records had would program a pager's setting the technician did not mean.
TEST(ManifestTest, NoFieldNameIsInBothRecordsAColumnMayName) {
  const std::set<std::string> function = fieldNames<FunctionSettings>();
  std::vector<std::string> both;
  for (const std::string& name : fieldNames<AddressSettings>())
    if (function.contains(name)) both.push_back(name);
  // Compared with an empty list instead of testing for emptiness, so that a failure prints the
  // names that clash.
  EXPECT_EQ(both, std::vector<std::string>{});
}

// A row holds only its cells, not a whole pager's settings.
TEST(ManifestTest, RowsHoldOnlyTheirCells) {
  const ManifestResult read =
      readManifest("address1,serialNumber,logoText\n1234600,0000000100,\n1234601,0000000101,WARD 2\n",
                   CodePage(), englishImage());
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_EQ(read.rows.size(), 2u);
  // The row's logo cell is empty and makes no edit: two edits for three columns. An edit's
  // position in the list is therefore not its column's position.
  EXPECT_EQ(read.rows[0].edits.size(), 2u);
  EXPECT_EQ(read.rows[1].edits.size(), 3u);
  // Has to hold before the columns are dereferenced below.
  ASSERT_TRUE(read.rows[0].columns);
  EXPECT_EQ(read.rows[0].columns, read.rows[1].columns);
  // The header's address1 is stored as the full document path. Different spellings of one setting
  // end in the same path, address1 and address.address[0] for example.
  EXPECT_EQ((*read.rows[0].columns)[0].path, "address.address[0]");
  // The column is listed even though the first row left its cell empty.
  EXPECT_EQ((*read.rows[0].columns)[2].path, "function.logoText");
}

}  // namespace
}  // namespace pager::testing
