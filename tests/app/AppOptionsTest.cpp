/*
 * Checks how parseAppOptions turns an argument list, given without the program name, into
 * AppOptions, and which arguments it refuses with what words. Many tests walk a table of cases in
 * a loop and compare the returned fields or the exact error. errorIsUsage divides the errors: true
 * where the options themselves are misused, false where a file or the environment variable cannot
 * be used. The files and folders the tests create lie in temporary folders, and the simulator's
 * fault variable is set through an object that lives as long as the case needs it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

#include "AppTestSupport.h"
#include "app/AppOptions.h"
#include "link/sim/PagerFlash.h"
#include "log/ProgrammingLog.h"
#include "support/FileFaults.h"

namespace pager {
namespace {

// Pins the defaults: an empty command line is valid and must not switch on the simulator, the
// screenshots or the early exit.
TEST(AppOptions, NoneMeansTheUsbProgrammerAndTheWindow) {
  const AppOptions options = parseAppOptions({});
  EXPECT_FALSE(options.devices.simulator);
  EXPECT_TRUE(options.screenshotsFolder.isEmpty());
  EXPECT_FALSE(options.exitWhenShown);
  EXPECT_TRUE(options.error.isEmpty());
}

TEST(AppOptions, SimulatorTakesAnOptionalMemoryFile) {
  EXPECT_TRUE(parseAppOptions({"--simulator"}).devices.simulator);
  // The bare flag is complete in itself; an empty memoryFile tells that no file was named.
  EXPECT_TRUE(parseAppOptions({"--simulator"}).devices.memoryFile.empty());
  // A missing file in a folder that exists is made at the first open.
  const QTemporaryDir folder;
  const QString file = folder.filePath("pager.bin");
  const AppOptions withFile = parseAppOptions({"--simulator=" + file});
  EXPECT_TRUE(withFile.devices.simulator);
  EXPECT_EQ(withFile.devices.memoryFile, file.toStdString());
  EXPECT_TRUE(withFile.error.isEmpty()) << withFile.error.toStdString();
}

// One line as pagerctl says it, before any window opens; the help would not tell what is wrong.
TEST(AppOptions, ASimulatorFileThatCannotBeUsedIsAnErrorWithItsReason) {
  const QTemporaryDir folder;
  const struct {
    QString file;
    // Two ways to be unusable: a file whose parent folder is missing, and a path that is itself a
    // folder. In both the message repeats the option as it was typed, then gives the reason.
    QString reason;
  } cases[] = {
      {folder.filePath("missing/pager.bin"), "the folder " + folder.filePath("missing") + " does not exist"},
      {folder.path(), "it is a folder"},
  };
  for (const auto& c : cases) {
    const AppOptions options = parseAppOptions({"--simulator=" + c.file});
    EXPECT_EQ(options.error, "--simulator=" + c.file + ": " + c.reason);
    EXPECT_FALSE(options.errorIsUsage);
  }
}

// The window would end (SIGBUS) amid a WRITE into a memory file its disk has no room for.
TEST(AppOptions, AMemoryFileOnAFullDiskIsAnErrorWithItsReason) {
  // The disk is set up for the size of the flash, the size a memory file must have room for.
  const testing::FullMemoryDisk full(PagerFlash::kFlashSize);
  // A machine that cannot provide such a disk skips the test with the reason instead of failing
  // it.
  if (!full.disk()) GTEST_SKIP() << full.disk().whyNot();
  // Stops here if the disk did not fill up, because with room left the parser would have no cause
  // to refuse and the checks below would say nothing.
  ASSERT_TRUE(full.filled());
  for (const testing::MemoryFileFault& fault : full.faults()) {
    SCOPED_TRACE(fault.name);
    const QString file = QString::fromStdString(fault.file.string());
    const AppOptions options = parseAppOptions({"--simulator=" + file});
    EXPECT_EQ(options.error, "--simulator=" + file + ": " + QString::fromStdString(fault.reason));
    EXPECT_FALSE(options.errorIsUsage);
  }
}

// The simulator takes its faults from the environment as pagerctl's does; USB takes none.
TEST(AppOptions, SimulatorFaultsComeFromTheEnvironment) {
  const QTemporaryDir folder;
  const struct {
    QStringList arguments;
    const char* variable;
    std::vector<ScheduledFault> faults;
    // The rows are a plain fault, a fault together with a memory file, a valid fault without the
    // simulator, which is ignored without an error, and a malformed one, which yields no faults
    // and an error that spells out the expected form.
    QString error;
  } cases[] = {
      {{"--simulator"}, "unplug@120", {{LinkFault::unplug, 120, {}}}, {}},
      {{"--simulator=" + folder.filePath("pager.bin")},
       "short-reply@0",
       {{LinkFault::shortReply, 0, {}}},
       {}},
      {{}, "unplug@120", {}, {}},
      {{"--simulator"},
       "unplug",
       {},
       "PAGERCTL_SIMULATOR_FAULT: \"unplug\" is not KIND@PACKET[@PORT] (failed-write, failed-read, timeout, "
       "short-reply, unplug or wrong-byte)"},
  };
  for (const auto& c : cases) {
    // Must be set before the parse, which reads the environment; each round of the loop makes its
    // own.
    const testing::SimulatorFaultVariable variable(c.variable);
    const AppOptions options = parseAppOptions(c.arguments);
    SCOPED_TRACE(c.arguments.join(' ').toStdString() + " with " + c.variable);
    // An ASSERT and not an EXPECT, since the loop below indexes both lists and would run past the
    // end of a shorter one.
    ASSERT_EQ(options.devices.faults.size(), c.faults.size());
    for (std::size_t i = 0; i < c.faults.size(); ++i) {
      EXPECT_EQ(options.devices.faults[i].fault, c.faults[i].fault);
      EXPECT_EQ(options.devices.faults[i].packet, c.faults[i].packet);
    }
    EXPECT_EQ(options.error, c.error);
    EXPECT_FALSE(options.errorIsUsage);
  }
}

// As pagerctl counts them: each one with a memory file of its own in the folder, which is made
// when missing, as a missing memory file is.
TEST(AppOptions, SimulatorCountAttachesSeveralProgrammersWithAFolderOfMemories) {
  const QTemporaryDir folder;
  const QString memories = folder.filePath("memories");
  // Covers both orders of the options and both spellings of the count. The folder is missing in
  // the first round and already there in the second, so making it and reusing it are both tried.
  for (const QStringList& arguments : {QStringList{"--simulator=" + memories, "--simulator-count", "4"},
                                       QStringList{"--simulator-count=4", "--simulator=" + memories}}) {
    const AppOptions options = parseAppOptions(arguments);
    EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    EXPECT_EQ(options.devices.programmers, 4U);
    // The parse itself has made the folder; no programmer has been opened at this point.
    EXPECT_TRUE(QFileInfo(memories).isDir());
  }
  // Without a count there is a single programmer.
  EXPECT_EQ(parseAppOptions({"--simulator"}).devices.programmers, 1U);
}

TEST(AppOptions, SimulatorCountIsCheckedInPagerctlsWords) {
  const QTemporaryDir folder;
  const QString file = folder.filePath("pager.bin");
  // Opening for writing creates an empty file, and the temporary closes it at the end of the
  // statement. The path then names a regular file, which the last case needs.
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  const struct {
    QStringList arguments;
    QString error;
    bool usage;
  } cases[] = {
      {{"--simulator", "--simulator-count", "17"}, "--simulator-count: 17 is out of range 1..16", true},
      {{"--simulator", "--simulator-count", "x"},
       "--simulator-count: expected an integer, found \"x\"",
       true},
      {{"--simulator-count", "2"}, "--simulator-count requires --simulator", true},
      {{"--simulator=" + file, "--simulator-count", "2"},
       "--simulator=" + file +
           ": with several programmers it must be a folder, to hold one memory file for each",
       false},
  };
  for (const auto& c : cases) {
    const AppOptions options = parseAppOptions(c.arguments);
    EXPECT_EQ(options.error, c.error) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.errorIsUsage, c.usage) << c.arguments.join(' ').toStdString();
  }
  // Set only after the loop, so the cases above run without a fault. It names port 1-3: with two
  // programmers the ports end at 1-2 and the fault has no target, with three the same value is
  // accepted.
  const testing::SimulatorFaultVariable variable("unplug@5@1-3");
  EXPECT_EQ(parseAppOptions({"--simulator", "--simulator-count", "2"}).error,
            "PAGERCTL_SIMULATOR_FAULT: no simulated programmer is in port 1-3 (they are in 1-1 to 1-2)");
  EXPECT_TRUE(parseAppOptions({"--simulator", "--simulator-count", "3"}).error.isEmpty());
}

TEST(AppOptions, TraceTakesAFileItCanWrite) {
  const QTemporaryDir folder;
  const QString file = folder.filePath("trace.txt");
  // The second round finds the trace file's path already used by the first, and must accept it
  // just the same.
  for (const QStringList& arguments : {QStringList{"--trace", file}, QStringList{"--trace=" + file}}) {
    const AppOptions options = parseAppOptions(arguments);
    EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    // A usable trace file shows as a trace object in the device options, not as a stored path.
    EXPECT_NE(options.devices.trace, nullptr);
  }
  const QString absent = folder.filePath("absent/trace.txt");
  // The reason is the system's own text for a missing folder, so the parent folder is not created
  // for a trace as it is for a folder of memories.
  EXPECT_EQ(parseAppOptions({"--trace", absent}).error, "--trace " + absent + ": No such file or directory");
}

// As in pagerctl: the user's own log by default, another with --log-db, none recorded with --no-log.
TEST(AppOptions, LogDbChoosesTheLogAndNoLogTurnsRecordingOff) {
  const AppOptions none = parseAppOptions({});
  // The default location is compared with defaultLogPath, not with a fixed path, because it
  // depends on the user who runs the test.
  EXPECT_EQ(none.log.location, defaultLogPath().string());
  EXPECT_TRUE(none.log.recording);
  for (const QStringList& arguments :
       {QStringList{"--log-db", "line-2.sqlite3"}, QStringList{"--log-db=line-2.sqlite3"}}) {
    const AppOptions options = parseAppOptions(arguments);
    EXPECT_EQ(options.log.location, "line-2.sqlite3");
    EXPECT_TRUE(options.log.recording);
    EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
  }
  const AppOptions off = parseAppOptions({"--no-log"});
  // Turning recording off leaves the location as it was, so the two fields have to be read
  // separately.
  EXPECT_EQ(off.log.location, defaultLogPath().string());
  EXPECT_FALSE(off.log.recording);
  const AppOptions both = parseAppOptions({"--no-log", "--log-db", "line-2.sqlite3"});
  // The message puts --log-db first although --no-log comes first on this command line.
  EXPECT_EQ(both.error, "--log-db excludes --no-log");
  EXPECT_TRUE(both.errorIsUsage);
}

TEST(AppOptions, ExitWhenShownIsAFlag) { EXPECT_TRUE(parseAppOptions({"--exit-when-shown"}).exitWhenShown); }

// Both spellings must give the same folder; the folder itself is not created or looked at by this
// test.
TEST(AppOptions, ScreenshotsFolderComesSeparateOrJoined) {
  EXPECT_EQ(parseAppOptions({"--screenshots", "shots"}).screenshotsFolder, "shots");
  EXPECT_EQ(parseAppOptions({"--screenshots=shots"}).screenshotsFolder, "shots");
}

// A double click on a pager image starts the window with it, as the desktop entry's %f gives it.
TEST(AppOptions, OneFileIsTheImageToLoadAtStart) {
  // The path follows --simulator as an argument of its own and is still taken as the image. A
  // memory file has to be joined to the option with an equals sign.
  EXPECT_EQ(parseAppOptions({"--simulator", "/orders/pager.sav"}).imageFile, "/orders/pager.sav");
  EXPECT_TRUE(parseAppOptions({}).imageFile.isEmpty());
}

TEST(AppOptions, UnknownOrIncompleteOptionsAreErrors) {
  // Two options without their value, one unknown option that resembles --simulator, and two image
  // files where one is allowed. The wording is left open; there must be an error and it must count
  // as usage.
  for (const QStringList& wrong : {QStringList{"--screenshots"}, QStringList{"--log-db"},
                                   QStringList{"--simulate"}, QStringList{"one.sav", "two.sav"}})
    EXPECT_TRUE(!parseAppOptions(wrong).error.isEmpty() && parseAppOptions(wrong).errorIsUsage)
        << wrong.join(' ').toStdString();
}

// An order's station starts with its pool or its manifest; the options that cannot go together are
// refused in pagerctl's words.
TEST(AppOptions, PoolAndManifestChooseTheStationsSource) {
  const AppOptions pool = parseAppOptions({"--pool=order-17"});
  EXPECT_EQ(pool.pool, "order-17");
  const AppOptions manifest = parseAppOptions({"--manifest", "order-17.csv", "--encoding", "GB18030"});
  EXPECT_EQ(manifest.manifest, "order-17.csv");
  EXPECT_EQ(manifest.encoding, "GB18030");
  // A manifest without an encoding is read as UTF-8.
  EXPECT_EQ(parseAppOptions({"--manifest=order-17.csv"}).encoding, "UTF-8");
  // The first two rows are pairs that exclude each other, the third an option without the one it
  // depends on, the last a name iconv does not know. That last one counts as usage too, unlike a
  // file that cannot be used.
  const std::pair<QStringList, QString> wrong[] = {
      {{"--pool", "a", "--manifest", "b.csv"}, "--pool excludes --manifest"},
      {{"--pool", "a", "--no-log"}, "--pool excludes --no-log"},
      {{"--encoding", "GB18030"}, "--encoding requires --manifest"},
      {{"--manifest", "b.csv", "--encoding=NOSUCH"},
       "--encoding: NOSUCH: an encoding iconv does not know (iconv --list)"},
  };
  for (const auto& [arguments, error] : wrong) {
    const AppOptions options = parseAppOptions(arguments);
    EXPECT_EQ(options.error, error);
    EXPECT_TRUE(options.errorIsUsage);
  }
}

TEST(AppOptions, HelpNamesEveryOptionAndTheFaultVariable) {
  // The list is kept by hand, so a new option is covered only once it is added here. The search is
  // for a substring: --simulator is also found inside --simulator-count, so its own entry proves
  // little.
  for (const char* option :
       {"--simulator", "--simulator-count", "PAGERCTL_SIMULATOR_FAULT", "--trace", "--log-db", "--no-log",
        "--pool", "--manifest", "--encoding", "--screenshots", "--exit-when-shown", "--help", "--version",
        "[FILE]"})
    EXPECT_TRUE(appHelpText().contains(option)) << option;
}

}  // namespace
}  // namespace pager
