// Files read whole: anything past the limit, or that never ends, is refused before it is read
// whole, naming the file and why.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <thread>

#include "files/TextInput.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

namespace fs = std::filesystem;

// Writes `bytes` bytes of 'x' into a pipe from a thread and gives its read end.
class PipeInput {
 public:
  // A pipe holds only a limited amount, so writing a large input before anyone reads would block
  // for good; hence the thread.
  explicit PipeInput(std::size_t bytes) {
    // The reader stops at its limit and closes its end: the writer's rest fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    read_ = ends[0];
    // The thread gets copies of the descriptor and the count, since the constructor's locals are
    // gone while it still runs. It also closes the write end, which is how the reader sees the end
    // of the input.
    writer_ = std::thread([fd = ends[1], bytes] {
      const std::string chunk(4096, 'x');
      for (std::size_t left = bytes; left > 0;) {
        // The last chunk is cut to what is left: 100001 bytes are 24 chunks of 4096 and one of
        // 1697. A short write is made up for by the next round.
        const ssize_t written = ::write(fd, chunk.data(), std::min(left, chunk.size()));
        if (written <= 0) break;
        left -= static_cast<std::size_t>(written);
      }
      ::close(fd);
    });
  }
  // The read end must be closed before joining: a writer blocked on a full pipe then fails and
  // ends, while joining first would wait for it forever.
  ~PipeInput() {
    ::close(read_);
    writer_.join();
  }
  int fd() const { return read_; }

 private:
  int read_ = -1;
  std::thread writer_;
};

struct Input {
  const char* name;
  // Also the exact size of the input in the cases that are read, which the test relies on.
  std::size_t limit;
  // Reads the input the case makes in `folder` into `text`.
  std::function<FileResult(const fs::path& folder, std::string& text, std::size_t limit)> read;
  // May hold "<folder>", which the test replaces by its own folder.
  std::string reason;  // empty when the input is read
};

void PrintTo(const Input& c, std::ostream* out) { *out << c.name; }

// A sparse file of `size` bytes: no test writes 64 MiB.
FileResult sparseFile(const fs::path& folder, std::uintmax_t size, std::string& text, std::size_t limit) {
  const fs::path path = folder / "big.json";
  // Creates the empty file, since resize_file needs an existing one.
  std::ofstream{path};
  fs::resize_file(path, size);
  return readTextInput(path, text, limit);
}

// A line typed at a terminal, then Ctrl-D.
FileResult terminalTyping(const std::string& line, std::string& text, std::size_t limit) {
  // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  EXPECT_EQ(::grantpt(master), 0);
  EXPECT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(terminal, 0);
  // The newline hands the line over, and Ctrl-D on an empty line then reads as end of input. So
  // "{}" arrives as three bytes, the limit of its case.
  const std::string typed = line + "\n\x04";
  EXPECT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const FileResult read = readTextInput(terminal, "standard input", text, limit);
  ::close(terminal);
  ::close(master);
  return read;
}

FileResult pipeOf(std::size_t bytes, std::string& text, std::size_t limit) {
  // Lives until the read has returned; its destructor then releases a writer that was cut off at
  // the limit.
  PipeInput pipe(bytes);
  return readTextInput(pipe.fd(), "standard input", text, limit);
}

std::vector<Input> inputs() {
  const std::string pastLimit = "more than the 64 MiB (67108864 bytes) an input may hold";
  return {
      {"SparseFilePastTheLimit", kTextInputLimit,
       [](const fs::path& f, std::string& t, std::size_t l) {
         // One byte past the limit, 67108864 + 1, which is the size the message must give.
         return sparseFile(f, kTextInputLimit + 1, t, l);
       },
       "Cannot read \"<folder>/big.json\": 67108865 bytes, " + pastLimit},
      {"TwoGigabyteFile", kTextInputLimit,
       [](const fs::path& f, std::string& t, std::size_t l) { return sparseFile(f, 2'000'000'000, t, l); },
       "Cannot read \"<folder>/big.json\": 2000000000 bytes, " + pastLimit},
      {"FileAtTheLimit", 1000,
       [](const fs::path& f, std::string& t, std::size_t l) { return sparseFile(f, 1000, t, l); }, ""},
      {"FilePastASmallLimit", 1000,
       [](const fs::path& f, std::string& t, std::size_t l) { return sparseFile(f, 1001, t, l); },
       "Cannot read \"<folder>/big.json\": 1001 bytes, more than the 1000 bytes an input may hold"},
      {"Zeros", kTextInputLimit,
       [](const fs::path&, std::string& t, std::size_t l) { return readTextInput("/dev/zero", t, l); },
       "Cannot read \"/dev/zero\": a character device, not a file"},
      {"ZerosAsStandardInput", kTextInputLimit,
       [](const fs::path&, std::string& t, std::size_t l) {
         // The same device as an open descriptor: it must be refused for its kind there too, since
         // reading it would never end.
         const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
         const FileResult read = readTextInput(fd, "standard input", t, l);
         ::close(fd);
         return read;
       },
       "Cannot read \"standard input\": a character device, not a file"},
      {"TypedAtATerminal", 3,
       [](const fs::path&, std::string& t, std::size_t l) { return terminalTyping("{}", t, l); }, ""},
      {"PipeAtTheLimit", 100000,
       [](const fs::path&, std::string& t, std::size_t l) { return pipeOf(100000, t, l); }, ""},
      {"PipePastTheLimit", 100000,
       [](const fs::path&, std::string& t, std::size_t l) { return pipeOf(100001, t, l); },
       "Cannot read \"standard input\": more than the 100000 bytes an input may hold"},
      {"PipePastTheRealLimit", kTextInputLimit,
       [](const fs::path&, std::string& t, std::size_t l) { return pipeOf(kTextInputLimit + 1, t, l); },
       "Cannot read \"standard input\": " + pastLimit},
      {"Folder", kTextInputLimit,
       [](const fs::path& f, std::string& t, std::size_t l) { return readTextInput(f, t, l); },
       "Cannot read \"<folder>\": Is a directory"},
  };
}

// TempFolder already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring a second one.
class TextInputTest : public testing::TempFolder, public ::testing::WithParamInterface<Input> {};

TEST_P(TextInputTest, IsReadWholeOrRefusedNamingTheFile) {
  // Not empty at first: an input that is read must replace this text, not extend it, and a refused
  // one must leave it empty.
  std::string text = "left over";
  const FileResult read = GetParam().read(folder(), text, GetParam().limit);
  // The table is built before the test has a folder, so the path is filled in only here.
  std::string reason = GetParam().reason;
  if (const auto at = reason.find("<folder>"); at != std::string::npos)
    reason.replace(at, 8, folder().string());
  EXPECT_EQ(read.ok, reason.empty()) << read.message;
  EXPECT_EQ(read.message, reason);
  EXPECT_EQ(text.size(), reason.empty() ? GetParam().limit : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, TextInputTest, ::testing::ValuesIn(inputs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager
