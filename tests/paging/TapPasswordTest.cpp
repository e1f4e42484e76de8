/*
 * Checks where tapPassword takes the TAP password from and when it refuses. Given a path, it reads
 * the file's first line, provided other users have no access to read it; given an empty path, it
 * turns to an environment variable. Both sources go through rules on the password's form, and a
 * refusal names its source.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "paging/TapPassword.h"
#include "support/EnvironmentVariable.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

class TapPasswordFile : public testing::TempFolder {
 protected:
  std::string write(const std::string& text, mode_t mode) {
    const std::string path = (folder() / "tap-password").string();
    // The temporary stream closes the file here, so the mode set next applies to a finished file
    // whatever the umask gave it.
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
};

TEST_F(TapPasswordFile, IsReadOnlyWhereOnlyItsOwnerCanReadIt) {
  std::string path = write("S3CRET\n", 0600);
  EXPECT_EQ(tapPassword(path).password, "S3CRET");
  // Only the first line counts, and the carriage return of a DOS line ending is not part of the
  // password.
  path = write("S3CRET\r\nsecond line\n", 0400);
  EXPECT_EQ(tapPassword(path).password, "S3CRET");
  path = write("S3CRET\n", 0644);
  EXPECT_EQ(tapPassword(path).message,
            "TAP password file " + path + ": other users can read it (chmod 600 " + path + ")");
  path = write("TOOLONG1\n", 0600);
  EXPECT_EQ(tapPassword(path).message,
            "TAP password file " + path + ": a TAP password has at most 6 characters");
  EXPECT_EQ(tapPassword((folder() / "none").string()).message,
            "TAP password file " + (folder() / "none").string() + ": No such file or directory");
}

TEST(TapPasswordVariable, GivesThePasswordWithoutAFile) {
  {
    testing::EnvironmentVariable variable(kTapPasswordVariable, "PG1234");
    EXPECT_EQ(tapPassword("").password, "PG1234");
  }
  {
    testing::EnvironmentVariable variable(kTapPasswordVariable, "a b");
    EXPECT_EQ(tapPassword("").message,
              "PAGERPROG_TAP_PASSWORD: a TAP password holds only printable characters without spaces");
  }
  // Having neither a file nor a variable is no error: the result is ok with an empty password.
  testing::EnvironmentVariable variable(kTapPasswordVariable, std::nullopt);
  const TapPasswordResult none = tapPassword("");
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.password, "");
}

}  // namespace
}  // namespace pager
