/*
 * Turns a test's short description of a run into a Launch, and moves texts and images between the
 * test and its folder. run() puts the folder's path in place of each "@name", picks one place for
 * standard output and starts pagerctl. build() and show() go through run() too, so they check the
 * command line itself. What build() writes into the folder, show() and later runs find there by
 * name.
 */
#include "PagerctlTest.h"

#include <fstream>
#include <sstream>

namespace pager::testing {

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Only a leading '@' counts: "--simulator=@x" stays as it is, and a bare "@" becomes the folder
// itself.
PagerctlRun PagerctlTest::run(const std::vector<std::string>& arguments, const Streams& streams) const {
  const auto named = [this](const std::string& name) {
    return name.starts_with('@') ? path(name.substr(1)) : name;
  };
  Launch launch;
  launch.folder = folder();
  launch.inputFile = named(streams.in);
  for (const std::string& argument : arguments) launch.arguments.push_back(named(argument));
  if (streams.terminalOut) {
    launch.output = Output::terminal;
  } else if (streams.closedPipeOut) {
    launch.output = Output::closedPipe;
  } else if (!streams.out.empty()) {
    launch.output = Output::appended;
    launch.outputFile = named(streams.out);
  }
  return runPagerctl(launch);
}

void PagerctlTest::writeText(const std::string& name, const std::string& text) const {
  std::ofstream(folder() / name, std::ios::binary) << text;
}

std::string PagerctlTest::readText(const std::string& name) const { return slurp(folder() / name); }

void PagerctlTest::writeImage(const std::string& name, const ConfigImage& image) const {
  writeBytes(folder() / name, {image.bytes.begin(), image.bytes.end()});
}

ConfigImage PagerctlTest::readImage(const std::string& name) const {
  const std::vector<std::uint8_t> bytes = readBytes(folder() / name);
  ConfigImage image;
  EXPECT_EQ(bytes.size(), kImageSize) << name;
  // The smaller size bounds the copy, as the failed expectation above does not stop the function.
  std::copy_n(bytes.begin(), std::min(bytes.size(), kImageSize), image.bytes.begin());
  return image;
}

void PagerctlTest::build(const nlohmann::ordered_json& document, const std::string& image) {
  writeText(image + ".json", document.dump());
  const PagerctlRun built =
      run({"build", "@" + image + ".json", "-o", "@" + image, "--stamp", "2026-03-07T14:05"});
  ASSERT_EQ(built.status, 0) << built.err;
  ASSERT_EQ(built.err, "");
}

nlohmann::ordered_json PagerctlTest::show(const std::string& image, const std::vector<std::string>& options) {
  std::vector<std::string> arguments{"show", "@" + image};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const PagerctlRun shown = run(arguments);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  return nlohmann::ordered_json::parse(shown.out);
}

}  // namespace pager::testing
