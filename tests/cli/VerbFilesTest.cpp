// The files of the verbs: "-" for standard input and output, outputs that would replace an input,
// and what the safe save does with each kind of output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "PagerctlTest.h"
#include "support/FileFaults.h"

namespace pager::testing {
namespace {

namespace fs = std::filesystem;

// Runs pagerctl's verbs on files, links, pipes, devices and standard streams, and compares exit
// status, exact messages and the bytes left on disk. The fixture prepares two images and a
// document with several names, and tables of cases then drive the parameterized suites. Arguments
// name files as "@name", which the run turns into paths, while expected messages say "{folder}",
// which inFolder fills in once the test's folder is known. Builds whose bytes are compared all
// take this one stamp, so that a difference can come only from the way the files were reached.
constexpr const char* kStamp = "2026-03-07T14:05";

// "{folder}" in `text` stands for the test's folder.
std::string inFolder(std::string text, const fs::path& folder) {
  // The search resumes where the replacement begins, so the folder's own path must not contain
  // "{folder}", or the loop would not end. The 8 is the length of that mark: with the folder
  // /tmp/t, "-o {folder}/a.sav" becomes "-o /tmp/t/a.sav".
  for (std::size_t at = text.find("{folder}"); at != std::string::npos; at = text.find("{folder}", at)) {
    text.replace(at, 8, folder.string());
  }
  return text;
}

// A document, an image built from it, and two names for the document.
class VerbFilesTest : public PagerctlTest {
 protected:
  // The base class goes first, since everything below is written into the folder.
  void SetUp() override {
    PagerctlTest::SetUp();
    // The logo text is in a.sav but not in doc.json, so an image built from doc.json differs from
    // a.sav, and tests can tell whether a.sav was replaced.
    build({{"function", {{"language", 2}, {"logoText", "Front desk"}}}}, "a.sav");
    // An address makes b.sav differ from a.sav, so that diff has something to print and a base has
    // something to contribute.
    build({{"address", {{"address", {1234567, 0, 0, 0, 0, 0, 0, 0}}}}}, "b.sav");
    writeText("doc.json", R"({"function": {"language": 2}})");
    // The link's target is relative and resolves beside the link, whatever the working folder is.
    fs::create_symlink("doc.json", folder() / "link.json");
    // A hard link has no target to follow: the two names share one file, which only the file's
    // identity can show, not a comparison of paths.
    fs::create_hard_link(folder() / "doc.json", folder() / "hard.json");
  }

  // Every file of the folder with its content, to show that a refusal touched nothing.
  std::map<std::string, std::string> contents() const {
    // Names and bytes are compared together, so an added, lost or changed file makes two snapshots
    // unequal.
    std::map<std::string, std::string> files;
    for (const std::string& name : entries()) files[name] = readText(name);
    return files;
  }
};

struct Refusal {
  const char* name;
  std::vector<std::string> arguments;
  Streams streams;
  std::string message;  // the line after "pagerctl: "; "{folder}" stands for the test's folder
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure, instead of the
// raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

// The first rows reach one file by two routes: the same path, a symbolic link, a hard link, or a
// redirected stream that shows no name at all. Messages repeat paths as they were given, so
// "@./r.sav" stays "{folder}/./r.sav". Later rows cover logs that are no files, standard input
// wanted twice, and binary output on a terminal. /dev/zero never ends, so show has to give up once
// it has more than the 23552 bytes of an image; waiting for the end would hang the test.
std::vector<Refusal> refusals() {
  return {
      {"OutputIsTheDocument",
       {"build", "@doc.json", "-o", "@doc.json"},
       {},
       "-o {folder}/doc.json: the same file as the settings document {folder}/doc.json"},
      {"OutputLinksToTheDocument",
       {"build", "@doc.json", "-o", "@link.json"},
       {},
       "-o {folder}/link.json: the same file as the settings document {folder}/doc.json"},
      {"OutputIsAHardLinkOfTheDocument",
       {"build", "@hard.json", "-o", "@doc.json"},
       {},
       "-o {folder}/doc.json: the same file as the settings document {folder}/hard.json"},
      {"OutputIsTheBase",
       {"build", "@doc.json", "--base", "@a.sav", "-o", "@a.sav"},
       {},
       "-o {folder}/a.sav: the same file as --base {folder}/a.sav"},
      {"OutputIsTheDocumentOnStandardInput",
       {"build", "-", "-o", "@doc.json"},
       inputFrom("@doc.json"),
       "-o {folder}/doc.json: the same file as the settings document -"},
      {"StandardOutputAppendsToTheDocument",
       {"build", "@doc.json", "-o", "-"},
       outputTo("@doc.json"),
       "-o -: the same file as the settings document {folder}/doc.json"},
      {"DumpIsTheImage",
       {"read", "-o", "@r.sav", "--dump", "@./r.sav", "--simulator"},
       {},
       "--dump {folder}/./r.sav: the same file as -o {folder}/r.sav"},
      // The image would replace the log, and the READ's record would go nowhere.
      {"ReadImageIsTheLog",
       {"read", "-o", "@log.db", "--log-db", "@log.db", "--simulator"},
       {},
       "-o {folder}/log.db: the same file as the programming log {folder}/log.db"},
      {"ReadImageIsTheLogsPendingFile",
       {"read", "-o", "@log.db.pending", "--log-db", "@log.db", "--simulator"},
       {},
       "-o {folder}/log.db.pending: the same file as the pending records of the programming log "
       "{folder}/log.db"},
      {"ReadImageOnStandardOutputAppendsToTheLog",
       {"read", "-o", "-", "--log-db", "@doc.json", "--simulator"},
       outputTo("@doc.json"),
       "-o -: the same file as the programming log {folder}/doc.json"},
      {"LogIsADevice",
       {"read", "-o", "@r.sav", "--log-db", "/dev/null", "--simulator"},
       {},
       "programming log /dev/null: a device, not a log file (--no-log reads without recording)"},
      {"LogIsAFolder",
       {"read", "-o", "@r.sav", "--log-db", "@.", "--simulator"},
       {},
       "programming log {folder}/.: a folder, not a log file (--no-log reads without recording)"},
      {"DocumentAndBaseBothOnStandardInput",
       {"build", "-", "--base", "-", "-o", "@out.sav"},
       inputFrom("@a.sav"),
       "the settings document and --base are both standard input (-), which can be read only once"},
      {"BothSidesOfDiffOnStandardInput",
       {"diff", "-", "-"},
       inputFrom("@a.sav"),
       "A and B are both standard input (-), which can be read only once"},
      {"SeriesFromStandardInput",
       {"write", "-", "--count", "2", "--simulator"},
       inputFrom("@a.sav"),
       "--count 2: standard input holds the image (-), so it cannot confirm the next pagers"},
      {"EndlessDeviceAsAnImage",
       {"show", "/dev/zero"},
       {},
       "/dev/zero: more than 23552 bytes, not a pager image (23552 bytes)"},
      {"BuiltImageToATerminal",
       {"build", "@doc.json", "-o", "-"},
       outputToTerminal(),
       "-o -: standard output is a terminal; an image is binary, so redirect it to a file or a pipe"},
      {"ReadImageToATerminal",
       {"read", "-o", "-", "--simulator"},
       outputToTerminal(),
       "-o -: standard output is a terminal; an image is binary, so redirect it to a file or a pipe"},
  };
}

// A fixture of its own keeps these cases apart: its tests repeat for each Refusal, while the plain
// tests of VerbFilesTest run once.
class RefusedFilesTest : public VerbFilesTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedFilesTest, IsOneLineWithExitStatusTwoAndTouchesNothing) {
  // The snapshot has to be taken before the run, as the state that a refusal must leave as it was.
  const std::map<std::string, std::string> before = contents();
  const PagerctlRun result = run(GetParam().arguments, GetParam().streams);
  EXPECT_EQ(result.status, 2);
  // The mark is filled in here because the table is built when the tests are registered, before
  // this test's folder exists.
  EXPECT_EQ(result.err, "pagerctl: " + inFolder(GetParam().message, folder()) + "\n");
  EXPECT_EQ(result.out, "");
  // This also covers the rows that append standard output to doc.json: such output never reaches
  // result.out, but it would lengthen the file.
  EXPECT_EQ(contents(), before);
}

// The name becomes the end of the test's name, as in
// Files/RefusedFilesTest.IsOneLineWithExitStatusTwoAndTouchesNothing/OutputIsTheBase. It must
// therefore be unique in the table and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, RefusedFilesTest, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// A verb run on standard streams and the same verb on files give the same result.
struct StreamCase {
  const char* name;
  std::vector<std::string> onStreams;
  std::string in;  // standard input of the first run
  std::vector<std::string> onFiles;
  std::string result;  // the file both runs write; empty: what they print
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

// In each row the two argument lists differ only in "-" against the path of the file that the
// first run gets as standard input. A new row has to keep to that, or the comparison proves
// nothing.
std::vector<StreamCase> streamCases() {
  return {
      {"ShowFromStandardInput", {"show", "-"}, "@a.sav", {"show", "@a.sav"}, ""},
      {"DumpFromStandardInput", {"dump", "-", "--all"}, "@a.sav", {"dump", "@a.sav", "--all"}, ""},
      {"DiffWithStandardInputFirst", {"diff", "-", "@b.sav"}, "@a.sav", {"diff", "@a.sav", "@b.sav"}, ""},
      {"DiffWithStandardInputSecond", {"diff", "@a.sav", "-"}, "@b.sav", {"diff", "@a.sav", "@b.sav"}, ""},
      {"BuildFromStandardInput",
       {"build", "-", "-o", "@out.sav", "--stamp", kStamp},
       "@doc.json",
       {"build", "@doc.json", "-o", "@out.sav", "--stamp", kStamp},
       "out.sav"},
      {"BuildOnABaseFromStandardInput",
       {"build", "@doc.json", "--base", "-", "-o", "@out.sav", "--stamp", kStamp},
       "@b.sav",
       {"build", "@doc.json", "--base", "@b.sav", "-o", "@out.sav", "--stamp", kStamp},
       "out.sav"},
  };
}

// Reduces a run to a pair of status and result, so that the two ways of running a verb can be
// compared with one equality.
class StandardStreamTest : public VerbFilesTest, public ::testing::WithParamInterface<StreamCase> {
 protected:
  // The run's status and what it printed or wrote.
  std::pair<int, std::string> outcome(const std::vector<std::string>& arguments, const Streams& streams) {
    const PagerctlRun result = run(arguments, streams);
    EXPECT_EQ(result.err, "");
    // Without a result file the verb prints its result, so the captured output is what counts.
    if (GetParam().result.empty()) return {result.status, result.out};
    const std::string written = readText(GetParam().result);
    // Both runs write the same name. Removing the file after reading it makes the second run
    // produce its own, rather than pass on what the first one left.
    fs::remove(folder() / GetParam().result);
    return {result.status, written};
  }
};

TEST_P(StandardStreamTest, GivesWhatTheFileGives) {
  const auto onStreams = outcome(GetParam().onStreams, inputFrom(GetParam().in));
  const auto onFiles = outcome(GetParam().onFiles, {});
  EXPECT_EQ(onStreams, onFiles);
  // Two runs that both gave nothing would also be equal, so an empty result has to fail by itself.
  EXPECT_FALSE(onStreams.second.empty());
}

INSTANTIATE_TEST_SUITE_P(Verbs, StandardStreamTest, ::testing::ValuesIn(streamCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A log on a device would be a database made of nothing, with its pending file beside the device.
TEST_F(VerbFilesTest, ALogOnADeviceLeavesNothingBesideIt) {
  // The refusal table runs the same command, but its snapshot sees only the test's folder, and
  // these files would appear in /dev.
  ASSERT_EQ(run({"read", "-o", "@r.sav", "--log-db", "/dev/null", "--simulator"}).status, 2);
  // The last two are the names SQLite gives to its own files beside a database; the first is the
  // log's pending file.
  for (const char* beside : {"/dev/null.pending", "/dev/null-journal", "/dev/null-wal"})
    EXPECT_FALSE(fs::exists(beside)) << beside;
}

TEST_F(VerbFilesTest, BuildWritesTheImageToStandardOutput) {
  const PagerctlRun built = run({"build", "@doc.json", "-o", "-", "--stamp", kStamp});
  ASSERT_EQ(built.status, 0) << built.err;
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav", "--stamp", kStamp}).status, 0);
  // Equality with the saved file also shows that no message was mixed into the binary image.
  EXPECT_EQ(built.out, readText("out.sav"));
  EXPECT_EQ(built.err, "");
}

TEST_F(VerbFilesTest, AnInputThatCannotBeReadIsNamedAsStandardInput) {
  // "@" with no name is the test's folder itself. A folder can be opened for reading and fails
  // only when it is read, so the error comes from the read, where only the stream's own name is at
  // hand.
  const PagerctlRun shown = run({"show", "-"}, inputFrom("@"));
  EXPECT_EQ(shown.status, 2);
  EXPECT_EQ(shown.err, "pagerctl: Cannot read \"standard input\": Is a directory\n");
}

// The output's kind decides how it is written: a file is replaced, a link keeps pointing to the
// replaced file, a device or a pipe is written in place, a folder is refused.
TEST_F(VerbFilesTest, TheSafeSaveReplacesOnlyAFileAndWritesDevicesAndPipesInPlace) {
  fs::create_symlink("a.sav", folder() / "a-link.sav");
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // Opened for reading first, so that pagerctl's open for writing finds a reader.
  const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets the open return although nobody writes yet; a blocking open would wait here
  // for a writer that starts only later. The descriptor stays open until the end, so the bytes are
  // still in the pipe after pagerctl has gone. An image of 23552 bytes fits the usual 65536 of a
  // Linux pipe, so pagerctl can finish before anything is read.
  ASSERT_GE(reader, 0);
  const struct {
    std::string output;
    int status;
    std::string err;  // "{folder}" stands for the test's folder
  } cases[] = {
      {"@a-link.sav", 0, ""},
      {"/dev/null", 0, ""},
      {"@pipe", 0, ""},
      {"@", 2, "pagerctl: Cannot write \"{folder}/\": Is a directory\n"},
      {"/dev/full", 2, "pagerctl: Cannot write \"/dev/full\": No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const PagerctlRun built = run({"build", "@doc.json", "-o", c.output, "--stamp", kStamp});
    EXPECT_EQ(built.status, c.status);
    EXPECT_EQ(built.err, inFolder(c.err, folder()));
  }
  // The reference image comes from the same document and stamp, saved to an ordinary new file.
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav", "--stamp", kStamp}).status, 0);
  const std::string image = readText("out.sav");
  // symlink_status looks at the link itself; status would follow it and describe a.sav instead.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder() / "a-link.sav")));
  // The link's target must hold the new image: the save went through the link and did not put a
  // file in its place.
  EXPECT_EQ(readText("a.sav"), image);
  // A save that renames a finished file over its target would, when run as root, turn the device
  // into an ordinary file.
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder() / "pipe")));
  // One byte more than the image is asked for, so that surplus output would show: for 23552 bytes
  // the read may take 23553 and must return 23552.
  std::string piped(image.size() + 1, '\0');
  EXPECT_EQ(::read(reader, piped.data(), piped.size()), static_cast<ssize_t>(image.size()));
  // Drops the spare byte, which would make the strings unequal.
  piped.resize(image.size());
  EXPECT_EQ(piped, image);
  ::close(reader);
}

// Every verb that writes a file checks it before it does anything else; the old file stays whole
// and nothing is left beside it.
class UnsavableDiskTest : public VerbFilesTest, public ::testing::WithParamInterface<SaveFault> {};

// Both verbs run on the same spoiled disk, one after the other, so the checks after the first also
// establish the starting state of the second.
TEST_P(UnsavableDiskTest, IsOneLineWithExitStatusTwoAndKeepsTheOldFile) {
  const ScratchMount disk(kSaveDiskBytes);
  // Where the scratch disk cannot be set up, the test is skipped with the reason rather than
  // failed.
  if (!disk) GTEST_SKIP() << disk.whyNot();
  const fs::path target = disk.folder() / "a.sav";
  fs::copy_file(folder() / "a.sav", target);
  // The expected bytes are read from the test's folder, which the fault does not touch.
  const std::string old = readText("a.sav");
  // The disk is spoiled only after the old file is on it, since a spoiled disk might not accept
  // the copy.
  ASSERT_TRUE(GetParam().spoil(disk));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"build", "@doc.json", "-o", target.string()},
        // Before the pager is read: it holds an image the READ would take.
        std::vector<std::string>{"read", "-o", target.string(), "--simulator=" + path("a.sav")}}) {
    SCOPED_TRACE(arguments[0]);
    const PagerctlRun result = run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pagerctl: Cannot write \"" + target.string() + "\": " + GetParam().reason + "\n");
    EXPECT_EQ(result.out, "");
    // Read directly, because the target lies on the scratch disk and not in the test's folder.
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), old);
    // A temporary file left by the failed save would be a second entry here.
    EXPECT_EQ(disk.entries(), std::vector<std::string>{"a.sav"});
  }
}

INSTANTIATE_TEST_SUITE_P(Files, UnsavableDiskTest, ::testing::ValuesIn(saveFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VerbFilesTest, AFileAnotherProcessHoldsOpenIsReplacedWholeAndLeftWholeForIt) {
  const std::string old = readText("a.sav");
  // The file has to be held before the build, so that the holder has the old file and not its
  // replacement.
  HeldFile other(folder() / "a.sav");
  ASSERT_TRUE(other.holding());
  ASSERT_EQ(run({"build", "@doc.json", "-o", "@out.sav", "--stamp", kStamp}).status, 0);

  const PagerctlRun built = run({"build", "@doc.json", "-o", "@a.sav", "--stamp", kStamp});

  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(readText("a.sav"), readText("out.sav"));
  // The holder still gets the old bytes because the name was given to a new file. Writing into the
  // existing file would pass the check above but change the content under the holder.
  const std::vector<std::uint8_t> held = other.contentHeld();
  EXPECT_EQ(std::string(held.begin(), held.end()), old);
}

class UnreadableImageTest : public VerbFilesTest, public ::testing::WithParamInterface<LoadFault> {};

// As the window says it.
TEST_P(UnreadableImageTest, IsOneLineWithExitStatusTwo) {
  // The faulty file is made in this test's folder, so its path, and with it the expected message,
  // is known only now.
  const fs::path file = GetParam().make(folder());
  const PagerctlRun shown = run({"show", file.string()});
  EXPECT_EQ(shown.status, 2);
  EXPECT_EQ(shown.err, "pagerctl: " + GetParam().message(file) + "\n");
  EXPECT_EQ(shown.out, "");
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableImageTest, ::testing::ValuesIn(loadFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe is read to its end, however early its writer ends it.
TEST_F(VerbFilesTest, APipeThatEndsEarlyIsNoImage) {
  ASSERT_EQ(::mkfifo(path("pipe.sav").c_str(), 0600), 0);
  // The writer has to be there before show runs, because opening a pipe for reading waits for a
  // writer. It gives 100 bytes of the 23552 an image needs, and the message names that count.
  const ShortPipeWriter writer(folder() / "pipe.sav", 100);
  const PagerctlRun shown = run({"show", "@pipe.sav"});
  EXPECT_EQ(shown.status, 2);
  EXPECT_EQ(shown.err, "pagerctl: " + notAnImage(path("pipe.sav"), "100") + "\n");
}

TEST_F(VerbFilesTest, AFailedWriteToStandardOutputIsNamedAsStandardOutput) {
  // /dev/full can be opened but refuses every write, so the failure appears only as the image is
  // written. Given by name with -o, the same device is reported as "/dev/full"; here pagerctl
  // knows it only as its standard output.
  const PagerctlRun built = run({"build", "@doc.json", "-o", "-"}, outputTo("/dev/full"));
  EXPECT_EQ(built.status, 2);
  EXPECT_EQ(built.err, "pagerctl: Cannot write \"standard output\": No space left on device\n");
}

}  // namespace
}  // namespace pager::testing
