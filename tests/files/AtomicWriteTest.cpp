/*
 * Saves content through writeFileAtomically and FileSave and checks what is left on disk: a target
 * replaced whole, or the old one with no temporary file beside it. Failures come from a SaveCalls
 * table in which one system call is replaced, from a full disk, or from the kind of thing that
 * stands at the target. A FileSave is prepared when constructed, may reserve room and take parts,
 * and changes its target only on commit. The tests build their files in the folder TempFolder
 * gives them and compare bytes, file kinds and directory entries.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "files/AtomicWrite.h"
#include "support/ScratchMount.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The failing calls set errno as the real ones do, because the save's message has to name that
// reason: ENOSPC must show as "No space left on device".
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
    // One call fails per case and the other two are real, so the save really gets as far as the
    // step under test.
    const char* reason;
  } cases[] = {
      {"write", {failedWrite, system.fsync, system.rename}, "No space left on device"},
      {"fsync", {system.write, failedFsync, system.rename}, "Input/output error"},
      {"rename", {system.write, system.fsync, failedRename}, "Invalid cross-device link"},
  };
  const std::filesystem::path target = folder() / "a.sav";
  const std::vector<std::uint8_t> old{'o', 'l', 'd', 0, 0xFF};
  // Much longer than the five old bytes, so a target written even in part would not compare equal
  // to them.
  const std::vector<std::uint8_t> replacement(23552, 0x5A);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Written anew for each case: a failed expectation does not stop the loop, and the next case
    // must not start from what it left.
    writeBytes(target, old);

    const FileResult saved = writeFileAtomically(target, replacement, c.calls);

    EXPECT_FALSE(saved.ok);
    EXPECT_THAT(saved.message, HasSubstr(target.string()));
    EXPECT_THAT(saved.message, HasSubstr(c.reason));
    EXPECT_EQ(readBytes(target), old);
    // A temporary file left in the folder would show here as a second name.
    EXPECT_EQ(entries(), std::vector<std::string>{"a.sav"});
  }
}

// What stands at the target decides: a link is followed to the file it names, a device or a pipe
// is written in place, anything else but a regular file is refused and left as it was.
TEST_F(AtomicWriteTest, ReplacesOnlyARegularFileOrAMissingOneAndWritesDevicesAndPipesInPlace) {
  const std::vector<std::uint8_t> bytes{'n', 'e', 'w', 0, 0xFF};
  // A relative link is resolved against the folder it lies in, not the working directory, so the
  // save has to create new.sav in this folder.
  fs::create_symlink("new.sav", folder() / "new-link");
  writeBytes(folder() / "old.sav", {'o', 'l', 'd'});
  fs::create_symlink("old.sav", folder() / "inner-link");
  // Two hops, an absolute link and then a relative one, before the regular file is reached.
  fs::create_symlink(folder() / "inner-link", folder() / "outer-link");
  fs::create_directory(folder() / "folder");
  ASSERT_EQ(::mkfifo((folder() / "pipe").c_str(), 0600), 0);
  // Open for reading first, so that the save's open for writing finds a reader.
  const int reader = ::open((folder() / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // The address starts zeroed and the copy stops one byte short of the field, so the path stays
  // terminated. Binding is what creates the socket's entry in the folder.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (folder() / "socket").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const struct {
    const char* what;
    fs::path target;
    fs::file_type kind;   // of the target afterwards
    const char* failure;  // nullptr: saved
  } cases[] = {
      {"a link to a missing file", folder() / "new-link", fs::file_type::symlink, nullptr},
      {"a link to a link to a file", folder() / "outer-link", fs::file_type::symlink, nullptr},
      {"a character device", "/dev/null", fs::file_type::character, nullptr},
      {"a pipe", folder() / "pipe", fs::file_type::fifo, nullptr},
      {"a folder", folder() / "folder", fs::file_type::directory, "Is a directory"},
      {"a socket", folder() / "socket", fs::file_type::socket,
       "not a regular file, a character device or a pipe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FileResult saved = writeFileAtomically(c.target, bytes);
    EXPECT_EQ(saved.ok, c.failure == nullptr) << saved.message;
    if (c.failure != nullptr) {
      EXPECT_EQ(saved.message, "Cannot write \"" + c.target.string() + "\": " + c.failure);
    }
    // symlink_status does not follow links, so a link that had been replaced by a regular file
    // would be noticed.
    EXPECT_EQ(fs::symlink_status(c.target).type(), c.kind);
  }
  EXPECT_EQ(readBytes(folder() / "new.sav"), bytes);
  EXPECT_EQ(readBytes(folder() / "old.sav"), bytes);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder() / "inner-link")));
  // One byte more than was saved: a read that still returns five shows that nothing followed the
  // content.
  std::vector<std::uint8_t> piped(bytes.size() + 1);
  EXPECT_EQ(::read(reader, piped.data(), piped.size()), static_cast<ssize_t>(bytes.size()));
  piped.resize(bytes.size());
  EXPECT_EQ(piped, bytes);
  const std::vector<std::string> names = entries();
  // Compared as a set because a folder's listing has no fixed order. Only new.sav was not made by
  // the test itself, so any further name would be a leftover.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"new-link", "new.sav", "old.sav", "inner-link", "outer-link", "folder",
                                   "pipe", "socket"}));
  ::close(reader);
  ::close(socket);
}

// A program that must never wait refuses a pipe nobody reads at once, and writes into one that
// has a reader as any save does.
TEST_F(AtomicWriteTest, ASaveThatRequiresAReaderRefusesAPipeWithoutOne) {
  const fs::path pipe = folder() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<std::uint8_t> bytes{'i', 'm', 'a', 'g', 'e'};

  const FileResult unread = writeFileAtomically(pipe, bytes, systemSaveCalls(), PipeReader::required);

  EXPECT_FALSE(unread.ok);
  EXPECT_EQ(unread.message, "Cannot write \"" + pipe.string() + "\": a pipe that nobody reads");
  // O_NONBLOCK lets this open return although nobody has the pipe open for writing. From here on
  // the pipe has a reader, so the same save must succeed.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(writeFileAtomically(pipe, bytes, systemSaveCalls(), PipeReader::required).ok);
  std::vector<std::uint8_t> piped(bytes.size() + 1);
  // A failed read returns -1, which would become a huge size when cast. Taken as 0 it gives an
  // empty vector, and the comparison below reports it.
  piped.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, piped.data(), piped.size()))));
  ::close(reader);
  EXPECT_EQ(piped, bytes);
}

TEST_F(AtomicWriteTest, APreparedSaveTellsAtOnceWhetherItCanBeMadeAndChangesNothingUntilCommitted) {
  const fs::path target = folder() / "a.sav";
  const std::vector<std::uint8_t> old{'o', 'l', 'd'};
  writeBytes(target, old);
  {
    // Never committed: the end of this block destroys the save, and that has to remove the
    // temporary file.
    const FileSave save(target);
    EXPECT_TRUE(save.prepared().ok);
    EXPECT_EQ(entries().size(), 2u) << "the temporary file is made at once";
    EXPECT_EQ(readBytes(target), old);
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"a.sav"}) << "a save never committed leaves no file behind";
  EXPECT_EQ(readBytes(target), old);

  FileSave missing(folder() / "missing" / "a.sav");
  EXPECT_FALSE(missing.prepared().ok);
  EXPECT_THAT(missing.prepared().message, HasSubstr("No such file or directory"));
  // A commit after a failed preparation must repeat the first reason rather than report a later
  // one.
  EXPECT_EQ(missing.commit(old).message, missing.prepared().message);
}

// The room a save takes before its content exists: a full disk shows at once, and content
// shorter than the room ends where it ends.
TEST_F(AtomicWriteTest, AReservedSaveTellsOfAFullDiskAtOnceAndKeepsToItsContent) {
  const fs::path target = folder() / "a.sav";
  const std::vector<std::uint8_t> bytes{'i', 'm', 'a', 'g', 'e'};
  FileSave save(target);
  // Far more room than the five bytes that follow, so a file left at its reserved size would not
  // compare equal.
  ASSERT_TRUE(save.reserve(4096).ok);
  ASSERT_TRUE(save.commit(bytes).ok);
  EXPECT_EQ(readBytes(target), bytes);

  // Where no small disk can be mounted, the rest is skipped with the reason given; the checks
  // above have run by then.
  const testing::ScratchMount disk(64 * 1024);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  ASSERT_TRUE(disk.fill());
  const fs::path full = disk.folder() / "a.sav";
  FileSave onFullDisk(full);
  ASSERT_TRUE(onFullDisk.prepared().ok) << "an empty file still fits";
  // Preparing needs no room for content, so the lack of it first shows when the room is reserved.
  EXPECT_EQ(onFullDisk.reserve(bytes.size()).message,
            "Cannot write \"" + full.string() + "\": No space left on device");
  EXPECT_FALSE(onFullDisk.commit(bytes).ok);
  EXPECT_TRUE(disk.entries().empty()) << "no temporary file is left";
}

// Content written a part at a time replaces the file only when committed, parts and last part
// together; a part that fails leaves the old file and no temporary file.
TEST_F(AtomicWriteTest, ContentAppendedInPartsReplacesTheFileOnlyWhenCommitted) {
  const fs::path target = folder() / "a.csv";
  const std::vector<std::uint8_t> old{'o', 'l', 'd'};
  const std::vector<std::uint8_t> part{'a', ',', 'b', '\r', '\n'};
  const std::vector<std::uint8_t> last{'c', '\r', '\n'};
  writeBytes(target, old);
  FileSave save(target);
  ASSERT_TRUE(save.reserve(4096).ok);
  ASSERT_TRUE(save.append(part).ok);
  ASSERT_TRUE(save.append(part).ok);
  // The parts appended so far must not be visible at the target.
  EXPECT_EQ(readBytes(target), old);
  ASSERT_TRUE(save.commit(last).ok);
  // The expected content is part, part and last: 5 + 5 + 3 = 13 bytes out of the 4096 reserved.
  std::vector<std::uint8_t> whole = part;
  whole.insert(whole.end(), part.begin(), part.end());
  whole.insert(whole.end(), last.begin(), last.end());
  EXPECT_EQ(readBytes(target), whole) << "the reserved room ends where the content does";

  const SaveCalls& system = systemSaveCalls();
  const SaveCalls failing{failedWrite, system.fsync, system.rename};
  FileSave refused(target, failing);
  EXPECT_THAT(refused.append(part).message, HasSubstr("No space left on device"));
  // Committing after a lost part must fail too, or the target would hold the last part alone.
  EXPECT_FALSE(refused.commit(last).ok);
  // The 13 bytes of the first save are now the old file that has to survive.
  EXPECT_EQ(readBytes(target), whole);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.csv"});
}

// Given a descriptor instead of a path, the save has no file to replace: the bytes go straight to
// it, and closing it stays with the caller.
TEST_F(AtomicWriteTest, AnOpenFileIsWrittenInPlaceAndLeftOpen) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::vector<std::uint8_t> bytes{'i', 'm', 'a', 'g', 'e'};
  ASSERT_TRUE(FileSave(ends[1], "standard output").commit(bytes).ok);
  // This write succeeds only if the commit left the descriptor open.
  ASSERT_EQ(::write(ends[1], "!", 1), 1);
  ::close(ends[1]);
  std::vector<std::uint8_t> received(16);
  // Both writes already wait in the pipe, so one read gets 5 + 1 bytes, well within the 16 asked
  // for.
  received.resize(static_cast<std::size_t>(::read(ends[0], received.data(), received.size())));
  ::close(ends[0]);
  EXPECT_EQ(received, (std::vector<std::uint8_t>{'i', 'm', 'a', 'g', 'e', '!'}));
}

}  // namespace
}  // namespace pager
