#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "files/AtomicWrite.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using ::testing::HasSubstr;

ssize_t failedWrite(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

int failedFsync(int) {
  errno = EIO;
  return -1;
}

int failedRename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

class AtomicWriteTest : public testing::TempFolder {};

TEST_F(AtomicWriteTest, AFailedCallKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const SaveCalls& system = systemSaveCalls();
  const struct {
    const char* call;
    SaveCalls calls;
    const char* reason;
  } cases[] = {
      {"write", {failedWrite, system.fsync, system.rename}, "No space left on device"},
      {"fsync", {system.write, failedFsync, system.rename}, "Input/output error"},
      {"rename", {system.write, system.fsync, failedRename}, "Invalid cross-device link"},
  };
  const std::filesystem::path target = folder() / "a.sav";
  const std::vector<std::uint8_t> old{'o', 'l', 'd', 0, 0xFF};
  const std::vector<std::uint8_t> replacement(23552, 0x5A);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    writeBytes(target, old);

    const FileResult saved = writeFileAtomically(target, replacement, c.calls);

    EXPECT_FALSE(saved.ok);
    EXPECT_THAT(saved.message, HasSubstr(target.string()));
    EXPECT_THAT(saved.message, HasSubstr(c.reason));
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.sav"});
  }
}

}  // namespace
}  // namespace pager
