#pragma once
// pagerctl run as a technician runs it, on the simulated programmer, each test in a folder of its own.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PagerctlRun.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "link/sim/PagerFlash.h"
#include "support/TempFolder.h"
#include "support/TestTime.h"

namespace pager {

using testing::Launch;
using testing::Pauses;
using Outcome = testing::PagerctlRun;

inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words of a command line as a shell splits them: at spaces, but within single quotes.
inline std::vector<std::string> shellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char c : line) {
    if (c == '\'') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// The arguments of the command that stderr gives after `label` ("to go on: "), without "pagerctl ".
inline std::string commandAfter(const std::string& err, const std::string& label) {
  const std::size_t at = err.find(label + "pagerctl ");
  if (at == std::string::npos) return "";
  const std::size_t start = at + label.size() + std::string("pagerctl ").size();
  return err.substr(start, err.find('\n', start) - start);
}

// Each test in a fresh folder of its own, so that runs side by side never share one.
class PagerctlOnline : public testing::TempFolder {
 protected:
  // Runs pagerctl in the test's folder with `input` on its standard input and `environment`
  // (NAME=VALUE), if any, besides the test's.
  Outcome pagerctl(const std::string& arguments, const std::string& input = "",
                   const std::string& environment = "", Pauses pauses = Pauses::recorded) {
    Launch launch;
    launch.arguments = shellWords(arguments);
    launch.folder = folder();
    launch.input = input;
    if (!environment.empty()) launch.environment.push_back(environment);
    launch.pauses = pauses;
    return runPagerctl(launch);
  }

  // The simulated pager in `file`: erased, or holding `settings`.
  static void putPager(const std::filesystem::path& file, const std::optional<PagerSettings>& settings) {
    PagerFlash flash;
    ASSERT_EQ(flash.useFile(file), PagerFlash::FileUse::kept);
    if (!settings) return;
    PagerSettings encoded = *settings;
    ConfigImage image;
    encodeImage(encoded, image, test::kTestLocalTime);
    flash.loadImage(image);
  }

  static ConfigImage pagerImage(const std::filesystem::path& file) {
    PagerFlash flash;
    EXPECT_EQ(flash.useFile(file), PagerFlash::FileUse::kept);
    return flash.toImage();
  }

  // An image file of a pager with address 1 and a serial number.
  ConfigImage writeImageFile(const std::string& name, std::uint32_t address, const std::string& serial) {
    PagerSettings settings;
    settings.address.address[0] = address;
    settings.function.serialNumber = serial;
    ConfigImage image;
    encodeImage(settings, image, test::kTestLocalTime);
    EXPECT_TRUE(saveImageFile(image, folder() / name).ok);
    return image;
  }

  // The log's records as `pagerctl log --format json OPTIONS` gives them, one a line.
  std::vector<nlohmann::json> loggedRecords(const std::string& options) {
    const Outcome shown = pagerctl("log --format json " + options);
    EXPECT_EQ(shown.status, 0) << shown.err;
    std::vector<nlohmann::json> found;
    std::istringstream lines(shown.out);
    for (std::string line; std::getline(lines, line);) found.push_back(nlohmann::json::parse(line));
    return found;
  }

  PagerSettings settingsOf(const std::string& name) {
    ConfigImage image;
    PagerSettings settings;
    EXPECT_TRUE(loadImageFile(folder() / name, image, settings).ok);
    return settings;
  }
};

}  // namespace pager
