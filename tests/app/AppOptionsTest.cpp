#include <gtest/gtest.h>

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
  const AppOptions withFile = parseAppOptions({"--simulator=/tmp/pager.bin"});
  EXPECT_TRUE(withFile.simulator);
  EXPECT_EQ(withFile.simulatorMemory, "/tmp/pager.bin");
}

TEST(AppOptions, ExitWhenShownIsAFlag) { EXPECT_TRUE(parseAppOptions({"--exit-when-shown"}).exitWhenShown); }

TEST(AppOptions, ScreenshotsFolderComesSeparateOrJoined) {
  EXPECT_EQ(parseAppOptions({"--screenshots", "shots"}).screenshotsFolder, "shots");
  EXPECT_EQ(parseAppOptions({"--screenshots=shots"}).screenshotsFolder, "shots");
}

TEST(AppOptions, UnknownOrIncompleteOptionsAreErrors) {
  for (const QStringList& wrong :
       {QStringList{"--screenshots"}, QStringList{"--simulate"}, QStringList{"file.sav"}})
    EXPECT_FALSE(parseAppOptions(wrong).error.isEmpty()) << wrong.join(' ').toStdString();
}

TEST(AppOptions, HelpNamesEveryOption) {
  for (const char* option : {"--simulator", "--screenshots", "--exit-when-shown", "--help", "--version"})
    EXPECT_TRUE(appHelpText().contains(option)) << option;
}

}  // namespace
}  // namespace pager
