// build refuses bad input with exit status 2 and one line naming the file and the field, and
// writes nothing; every verb refuses a file or standard input that is not an image.

#include <gtest/gtest.h>

#include <algorithm>

#include "PagerctlTest.h"
#include "WrongImageSizes.h"
#include "image/ImageCodec.h"
#include "support/TestTime.h"

namespace pager::testing {
namespace {

using BadDocumentTest = PagerctlTest;

// Each fault of the document is tested in process (tests/document); this one goes the whole way
// through build.
TEST_F(BadDocumentTest, IsRefusedWithItsFieldAndNothingIsWritten) {
  // The misspelt key is the fault under test: the message must repeat it as typed, after the
  // section that holds it.
  writeText("doc.json", R"({"function": {"langauge": 2}})");
  // The output exists beforehand, so a build that emptied or replaced it before checking the
  // document would be noticed by the last line of the test.
  writeText("out.sav", "previous");
  const PagerctlRun built = run({"build", "@doc.json", "-o", "@out.sav"});
  EXPECT_EQ(built.status, 2);
  // The whole of standard error is compared, so a second line or a missing line end fails too.
  EXPECT_EQ(built.err, "pagerctl: " + path("doc.json") + ": function.langauge: unknown key\n");
  EXPECT_EQ(built.out, "");
  EXPECT_EQ(readText("out.sav"), "previous");
}

// One row of the table: a command line and its refusal. The message leaves out the leading
// "pagerctl: " and the line end, which the test adds.
struct BadBuild {
  const char* name;
  std::vector<std::string> arguments;  // after "build"; @name is a file in the test's folder
  std::string message;                 // "{folder}" stands for the test's folder
};

// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes. It has to stay in the namespace of the type.
void PrintTo(const BadBuild& c, std::ostream* out) { *out << c.name; }

// The form of --stamp is tested in process (tests/document); one stamp goes the whole way here.
std::vector<BadBuild> badBuilds() {
  // The tail of the message for a malformed or impossible stamp, kept apart so that the row shows
  // only the option and the value typed.
  const std::string notStamp = ": expected keep or a date and time YYYY-MM-DDTHH:MM, year 2000 to 2255";
  // Each row has one fault in a command that is otherwise complete. "@" alone names the test's
  // folder itself, which is why its message ends in a slash. The last row depends on doc.json
  // being "{}", a document with no stamp to keep.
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
      {"StampKeepWithoutAStampInTheDocument",
       {"@doc.json", "-o", "@out.sav", "--stamp", "keep"},
       "{folder}/doc.json: stamp: missing, --stamp keep needs one"},
  };
}

// Messages of the tables name files in the test's folder as "{folder}".
class RefusalTest : public PagerctlTest {
 protected:
  // Only the first "{folder}" is replaced, so a message may hold one at most; 8 is the length of
  // that placeholder. With the folder /tmp/t, "{folder}/doc.json" becomes "/tmp/t/doc.json". A
  // message without it comes back unchanged.
  std::string inFolder(std::string message) const {
    if (const std::size_t at = message.find("{folder}"); at != std::string::npos)
      message.replace(at, 8, folder().string());
    return message;
  }
};

class BadBuildTest : public RefusalTest, public ::testing::WithParamInterface<BadBuild> {};

TEST_P(BadBuildTest, IsRefusedAndNothingIsWritten) {
  // An empty object is a document build accepts, so a refusal comes from the row's arguments and
  // not from the document's fields.
  writeText("doc.json", "{}");
  std::vector<std::string> arguments{"build"};
  // The row's arguments follow the verb in their own order, since an option and its value are
  // separate entries.
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const PagerctlRun built = run(arguments);
  EXPECT_EQ(built.status, 2);
  EXPECT_EQ(built.err, "pagerctl: " + inFolder(GetParam().message) + "\n");
  // No output was made beforehand, so here the file must not exist at all.
  EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
}

// The row's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Options, BadBuildTest, ::testing::ValuesIn(badBuilds()),
                         [](const auto& info) { return std::string(info.param.name); });

// Like BadBuild, with the standard streams added. They default to none, and only the row that
// reads an erased image from standard input sets them.
struct BadWrite {
  const char* name;
  std::vector<std::string> arguments;  // after "write"
  std::string message;                 // "{folder}" stands for the test's folder
  Streams streams = {};
};

void PrintTo(const BadWrite& c, std::ostream* out) { *out << c.name; }

std::vector<BadWrite> badWrites() {
  // Ends the messages about the command line itself. The rows refused for the image's content, and
  // the one whose simulator path must be a folder, go without it.
  const std::string seeHelp = " (see pagerctl --help)";
  const std::string notTenDigits = "expected ten digits, such as 0000000100" + seeHelp;
  // The rows test the values next to the limits, 2097152 and -1, and a number too long for any
  // integer type, which must be reported as out of range and not as something other than a number.
  const std::string notAnAddress = " is out of range 0..2097151" + seeHelp;
  const std::string notACount = " is out of range 1..2147483647" + seeHelp;
  // Quotes the text as typed, so "0x10" and "+2" show that only plain decimal digits are taken,
  // with no prefix and no plus sign. The captured reference is valid because the lambda is used
  // only inside this function.
  const auto notANumber = [&seeHelp](const std::string& text) {
    return "expected an integer, found \"" + text + "\"" + seeHelp;
  };
  // A raw string, because the message itself holds quotation marks. It follows the input's name,
  // either a path or "standard input".
  const std::string notAnImage =
      R"(: does not begin with "SUN9", an erased or foreign image (--force writes it all the same))";
  // The test writes only the erased, zero and foreign images. It makes neither in.sav nor m.csv,
  // so the rows that name them count on being refused for their options, before the content of
  // those files matters.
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
      {"AddressStepOfZero",
       {"@in.sav", "--inc-address", "--address-step", "0"},
       "--address-step: 0 is out of range 1..2097151" + seeHelp},
      {"AddressStepPastTheLastAddress",
       {"@in.sav", "--inc-address", "--address-step", "2097152"},
       "--address-step: 2097152 is out of range 1..2097151" + seeHelp},
      {"AddressStepWithoutIncAddress",
       {"@in.sav", "--address-step", "8"},
       "--address-step requires --inc-address" + seeHelp},
      {"SerialOfNineDigits", {"@in.sav", "--serial", "123456789"}, "--serial: " + notTenDigits},
      {"SerialOfElevenDigits", {"@in.sav", "--serial", "10000000000"}, "--serial: " + notTenDigits},
      {"SerialWithALetter", {"@in.sav", "--serial", "000000000A"}, "--serial: " + notTenDigits},
      {"ManifestWithASeries",
       {"@in.sav", "--manifest", "@m.csv", "--inc-address"},
       "--inc-address excludes --manifest" + seeHelp},
      {"FromWithoutAManifest", {"@in.sav", "--from", "2"}, "--from requires --manifest" + seeHelp},
      {"EncodingWithoutAManifest",
       {"@in.sav", "--encoding", "GB18030"},
       "--encoding requires --manifest" + seeHelp},
      {"UnknownEncoding",
       {"@in.sav", "--manifest", "@m.csv", "--encoding", "NOSUCH"},
       "--encoding: NOSUCH: an encoding iconv does not know (iconv --list)" + seeHelp},
      {"OneProgrammerAndAll",
       {"@in.sav", "--programmer", "1-1", "--all-programmers"},
       "--programmer excludes --all-programmers" + seeHelp},
      {"NoSimulatedProgrammer",
       {"@in.sav", "--simulator-count", "0"},
       "--simulator-count: 0 is out of range 1..16" + seeHelp},
      {"MoreSimulatedProgrammersThanThereArePorts",
       {"@in.sav", "--simulator-count", "17"},
       "--simulator-count: 17 is out of range 1..16" + seeHelp},
      {"SeveralSimulatedProgrammersInOneFile",
       {"@in.sav", "--simulator-count", "2", "--all-programmers"},
       "--simulator={folder}/pager.flash: with several programmers it must be a folder, to hold one memory "
       "file "
       "for each"},
  };
}

// write refuses before it opens the programmer: the simulated pager's memory file is never made.
class BadWriteTest : public RefusalTest, public ::testing::WithParamInterface<BadWrite> {
 protected:
  // An image of one repeated byte: 0xFF stands for the erased one and 0x00 for the zero one. It
  // has the right size, so only its content can be refused.
  static ConfigImage filled(std::uint8_t byte) {
    ConfigImage image;
    image.bytes.fill(byte);
    return image;
  }
};

TEST_P(BadWriteTest, IsRefusedBeforeTheProgrammerOpens) {
  ConfigImage image;
  PagerSettings settings;
  // The foreign image starts as a good one and then loses only its first four bytes, so the
  // refusal can rest on nothing but the beginning. The order matters: encoding afterwards could
  // put the right beginning back.
  encodeImage(settings, image, test::kTestLocalTime);
  std::copy_n("XXXX", 4, image.bytes.begin());
  writeImage("foreign.sav", image);
  writeImage("erased.sav", filled(0xFF));
  writeImage("zero.sav", filled(0x00));
  // The simulator is given a file's path ahead of the row's arguments. The row with several
  // simulated programmers depends on that, as its message asks for a folder instead.
  std::vector<std::string> arguments{"write", "--simulator=" + path("pager.flash")};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const PagerctlRun written = run(arguments, GetParam().streams);
  EXPECT_EQ(written.status, 2);
  EXPECT_EQ(written.err, "pagerctl: " + inFolder(GetParam().message) + "\n");
  EXPECT_EQ(written.out, "");
  // The simulator would make this file on opening, so its absence shows that the refusal came
  // first.
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadWriteTest, ::testing::ValuesIn(badWrites()),
                         [](const auto& info) { return std::string(info.param.name); });

// A verb that reads an image; "@file" is the file under test, or, given "-", its standard input.
// "@image.sav" is a good image.
struct ImageReader {
  // Names the verb and the place the image takes in its arguments; it ends up in the test's name,
  // so it must be unique.
  const char* name;
  std::vector<std::string> arguments;
};

// Six rows read the image by path and five from standard input; diff takes it there only as its
// first image. A verb added here gets its wrong-size test without further changes.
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

// Every verb that reads an image refuses a file of another size, from a path or from standard
// input, each with another of the sizes; the rule itself, size by size, is tested in process
// (ImageInputTest).
struct WrongSizeCase {
  // Pairs one way of reading with one wrong file, so the suite has as many tests as there are
  // readers and not readers times sizes.
  ImageReader reader;
  WrongSize file;
};

void PrintTo(const WrongSizeCase& c, std::ostream* out) { *out << c.reader.name << c.file.name; }

std::vector<WrongSizeCase> wrongSizeCases() {
  const std::vector<WrongSize> sizes = wrongSizes();
  std::vector<WrongSizeCase> cases;
  // The number of cases so far is the index of the next one, so the sizes are dealt out in turn
  // and start over when they run out. With four sizes, the sixth reader would have index 5 and
  // take sizes[1]. The list of sizes must not be empty, or the remainder divides by zero.
  for (const ImageReader& reader : imageReaders())
    cases.push_back({reader, sizes[cases.size() % sizes.size()]});
  return cases;
}

class WrongSizeTest : public PagerctlTest, public ::testing::WithParamInterface<WrongSizeCase> {};

TEST_P(WrongSizeTest, IsNotAnImage) {
  const auto& [reader, file] = GetParam();
  // Written as raw bytes under the fixed name that the rows refer to as "@file".
  writeBytes(folder() / "file", file.bytes);
  PagerSettings settings;
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  // The other image of a diff is good, and so is the document of a build, so the only thing left
  // to refuse is the file under test.
  writeImage("image.sav", image);
  writeText("doc.json", "{}");
  // Looks for an argument that is exactly "-"; the "-o" of build doesn't count. The same flag then
  // selects the input, the name and the size expected in the message.
  const bool standardInput = std::ranges::find(reader.arguments, "-") != reader.arguments.end();
  const PagerctlRun result = run(reader.arguments, standardInput ? inputFrom("@file") : Streams{});
  // Standard input is read no further than one byte past an image.
  const std::string size =
      standardInput && file.bytes.size() > kImageSize ? "more than 23552" : std::to_string(file.bytes.size());
  EXPECT_EQ(result.status, 2);
  // A file of 30000 bytes would be reported as "30000 bytes" by its path but as "more than 23552
  // bytes" on standard input, where the reader stops before it knows the full length.
  EXPECT_EQ(result.err, "pagerctl: " + (standardInput ? "standard input" : path("file")) + ": " + size +
                            " bytes, not a pager image (23552 bytes)\n");
  EXPECT_EQ(result.out, "");
  // For show, dump and diff these files would be absent anyway; the checks matter for build, which
  // names out.sav, and for write, which names pager.flash.
  EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash")) << "the programmer was not opened";
}

INSTANTIATE_TEST_SUITE_P(Files, WrongSizeTest, ::testing::ValuesIn(wrongSizeCases()), [](const auto& info) {
  // Joins the reader's name and the size's, as PrintTo does. Each reader occurs once, so the
  // joined names can't clash as long as no reader's name with a size added equals another such
  // pair.
  return std::string(info.param.reader.name) + info.param.file.name;
});

}  // namespace
}  // namespace pager::testing
