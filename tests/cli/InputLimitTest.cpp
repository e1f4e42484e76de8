// Every reader of a whole file, through pagerctl: a settings document by name or on standard
// input, and a manifest either way. Past the input limit, a device that never ends, a pipe that
// goes on and a folder are refused at once, with the file and the reason, before any pager or
// output is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <thread>

#include "PagerctlTest.h"
#include "files/TextInput.h"

namespace pager::testing {
namespace {

struct OddInput {
  const char* name;
  // Makes the input in `folder` and gives its path; "" when there is none to make.
  std::string (*make)(const std::filesystem::path& folder);
  bool pipe;           // a FIFO that a thread fills past the limit while pagerctl reads it
  std::string reason;  // after the file's name
};

void PrintTo(const OddInput& c, std::ostream* out) { *out << c.name; }

const std::string kPastLimit = "more than the 64 MiB (67108864 bytes) an input may hold";

std::vector<OddInput> oddInputs() {
  return {
      {"SparseFilePastTheLimit",
       [](const std::filesystem::path& folder) {
         const std::filesystem::path big = folder / "big";
         std::ofstream{big};
         std::filesystem::resize_file(big, kTextInputLimit + 1);
         return big.string();
       },
       false, "67108865 bytes, " + kPastLimit},
      {"Zeros", [](const std::filesystem::path&) { return std::string("/dev/zero"); }, false,
       "a character device, not a file"},
      {"PipePastTheLimit",
       [](const std::filesystem::path& folder) {
         const std::filesystem::path fifo = folder / "fifo";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return fifo.string();
       },
       true, kPastLimit},
      {"Folder", [](const std::filesystem::path& folder) { return (folder / "sub").string(); }, false,
       "Is a directory"},
  };
}

struct Reader {
  const char* name;
  std::vector<std::string> arguments;  // "FILE" stands for the input's path
  bool standardInput;                  // the input is standard input, "-" in the arguments
  std::string prefix;                  // before "Cannot read"
};

void PrintTo(const Reader& c, std::ostream* out) { *out << c.name; }

std::vector<Reader> readers() {
  return {
      {"Build", {"build", "FILE", "-o", "@out.sav"}, false, ""},
      {"BuildStandardInput", {"build", "-", "-o", "@out.sav"}, true, ""},
      {"Manifest", {"write", "@in.sav", "--manifest", "FILE"}, false, "--manifest: "},
      {"ManifestStandardInput",
       {"write", "@in.sav", "--manifest", "-", "--encoding", "CP1251"},
       true,
       "--manifest: "},
  };
}

// Fills the FIFO at `path` past the limit, as `cat huge.json |` would, until its reader goes.
class PipeFiller {
 public:
  explicit PipeFiller(std::string path) {
    std::signal(SIGPIPE, SIG_IGN);
    thread_ = std::thread([path = std::move(path)] {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      const std::string chunk(65536, ' ');
      for (std::size_t sent = 0; sent <= kTextInputLimit;) {
        const ssize_t written = ::write(fd, chunk.data(), chunk.size());
        if (written <= 0) break;
        sent += static_cast<std::size_t>(written);
      }
      ::close(fd);
    });
  }
  ~PipeFiller() { thread_.join(); }

 private:
  std::thread thread_;
};

class InputLimitTest : public PagerctlTest,
                       public ::testing::WithParamInterface<std::tuple<OddInput, Reader>> {};

TEST_P(InputLimitTest, IsRefusedNamingTheFileBeforeAnythingIsWritten) {
  const auto& [input, reader] = GetParam();
  build({{"function", {{"language", 2}}}}, "in.sav");
  std::filesystem::create_directory(folder() / "sub");
  const std::string file = input.make(folder());
  std::vector<std::string> arguments = reader.arguments;
  std::replace(arguments.begin(), arguments.end(), std::string("FILE"), file);
  std::optional<PipeFiller> filler;
  if (input.pipe) filler.emplace(file);
  const PagerctlRun run = this->run(arguments, reader.standardInput ? inputFrom(file) : Streams{});
  filler.reset();
  const std::string name = reader.standardInput ? "standard input" : file;
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pagerctl: " + reader.prefix + "Cannot read \"" + name + "\": " + input.reason + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
}

INSTANTIATE_TEST_SUITE_P(Table, InputLimitTest,
                         ::testing::Combine(::testing::ValuesIn(oddInputs()), ::testing::ValuesIn(readers())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace pager::testing
