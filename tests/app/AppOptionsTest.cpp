#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "app/AppOptions.h"

namespace pager {
namespace {

TEST(AppOptions, NoneMeansTheUsbProgrammerAndTheWindow) {
  const AppOptions options = parseAppOptions({});
  EXPECT_FALSE(options.simulator);
  EXPECT_TRUE(options.screenshotsFolder.isEmpty());
  EXPECT_FALSE(options.exitWhenShown);
  EXPECT_TRUE(options.error.isEmpty());
}

TEST(AppOptions, SimulatorTakesAnOptionalMemoryFile) {
  EXPECT_TRUE(parseAppOptions({"--simulator"}).simulator);
  EXPECT_TRUE(parseAppOptions({"--simulator"}).simulatorMemory.empty());
  // A missing file in a folder that exists is made at the first open.
  const QTemporaryDir folder;
  const QString file = folder.filePath("pager.bin");
  const AppOptions withFile = parseAppOptions({"--simulator=" + file});
  EXPECT_TRUE(withFile.simulator);
  EXPECT_EQ(withFile.simulatorMemory, file.toStdString());
  EXPECT_TRUE(withFile.error.isEmpty()) << withFile.error.toStdString();
}

// One line as pagerctl says it, before any window opens; the help would not tell what is wrong.
TEST(AppOptions, ASimulatorFileThatCannotBeUsedIsAnErrorWithItsReason) {
  const QTemporaryDir folder;
  const struct {
    QString file;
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

TEST(AppOptions, ExitWhenShownIsAFlag) { EXPECT_TRUE(parseAppOptions({"--exit-when-shown"}).exitWhenShown); }

TEST(AppOptions, ScreenshotsFolderComesSeparateOrJoined) {
  EXPECT_EQ(parseAppOptions({"--screenshots", "shots"}).screenshotsFolder, "shots");
  EXPECT_EQ(parseAppOptions({"--screenshots=shots"}).screenshotsFolder, "shots");
}

TEST(AppOptions, UnknownOrIncompleteOptionsAreErrors) {
  for (const QStringList& wrong :
       {QStringList{"--screenshots"}, QStringList{"--simulate"}, QStringList{"file.sav"}})
    EXPECT_TRUE(!parseAppOptions(wrong).error.isEmpty() && parseAppOptions(wrong).errorIsUsage)
        << wrong.join(' ').toStdString();
}

TEST(AppOptions, HelpNamesEveryOption) {
  for (const char* option : {"--simulator", "--screenshots", "--exit-when-shown", "--help", "--version"})
    EXPECT_TRUE(appHelpText().contains(option)) << option;
}

}  // namespace
}  // namespace pager
