#include "PagerctlTest.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace pager::testing {

namespace {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

PagerctlRun PagerctlTest::run(const std::vector<std::string>& arguments, const Streams& streams) const {
  const auto named = [this](const std::string& name) {
    return name.starts_with('@') ? path(name.substr(1)) : name;
  };
  std::vector<std::string> words{PAGERCTL_PATH};
  for (const std::string& argument : arguments) words.push_back(named(argument));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string outPath = path(".stdout");
  const std::string errPath = path(".stderr");
  const std::string inPath = named(streams.in);
  std::string outTarget = streams.out.empty() ? outPath : named(streams.out);
  // A terminal of its own; the test keeps the other end open while pagerctl runs.
  const int terminal = streams.terminalOut ? ::posix_openpt(O_RDWR | O_NOCTTY) : -1;
  if (streams.terminalOut) {
    EXPECT_GE(terminal, 0);
    EXPECT_EQ(::grantpt(terminal), 0);
    EXPECT_EQ(::unlockpt(terminal), 0);
    outTarget = ::ptsname(terminal);
  }
  // The pipe's reader is closed before pagerctl starts, so its very first write fails.
  int pipeEnds[2] = {-1, -1};
  if (streams.closedPipeOut) {
    EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    ::close(pipeEnds[0]);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!inPath.empty()) posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  if (streams.closedPipeOut) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outTarget.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY,
                                     0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // SIGPIPE as a shell leaves it, whatever the test runner did with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  PagerctlRun result;
  if (spawned == 0) {
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
    result.out = slurp(outPath);
    result.err = slurp(errPath);
  }
  if (terminal >= 0) ::close(terminal);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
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

nlohmann::ordered_json keySetsWith(std::size_t set, std::size_t index, const nlohmann::ordered_json& row) {
  nlohmann::ordered_json table = nlohmann::ordered_json::array();
  for (int r = 0; r < 40; ++r) table.push_back(nlohmann::ordered_json::object());
  nlohmann::ordered_json sets = nlohmann::ordered_json::array();
  for (std::size_t s = 0; s < 10; ++s) {
    sets.push_back(table);
    if (s == set) sets[s][index] = row;
  }
  return sets;
}

}  // namespace pager::testing
