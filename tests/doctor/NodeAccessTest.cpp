// Who may open a device node, from its owner, group, mode and access list, as the kernel decides;
// and the access list read back from the extended attribute the kernel keeps it in.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <tuple>

#include "link/doctor/NodeAccess.h"
#include "link/doctor/PosixAcl.h"
#include "link/doctor/RootedSystem.h"
#include "support/TempFolder.h"

namespace pager::test {
namespace {

using Tag = AclEntry::Tag;
using Through = NodeAccess::Through;

constexpr std::uint32_t kUser = 1000;
constexpr std::uint32_t kOther = 1001;
constexpr std::uint32_t kPlugdev = 46;

struct AccessCase {
  const char* name;
  NodeStatus node;
  std::vector<std::uint32_t> groups;
  bool readWrite;
  Through through;
};

// The id the kernel gives the entries that name no one.
constexpr std::uint32_t kNoId = 0xFFFFFFFF;
const std::vector<AclEntry> kBase{
    {Tag::owner, 6, kNoId}, {Tag::owningGroup, 4, kNoId}, {Tag::other, 4, kNoId}};

// In the kernel's order, by tag and then id.
std::vector<AclEntry> with(std::vector<AclEntry> entries) {
  entries.insert(entries.begin(), kBase.begin(), kBase.end());
  std::sort(entries.begin(), entries.end(), [](const AclEntry& a, const AclEntry& b) {
    return std::tie(a.tag, a.id) < std::tie(b.tag, b.id);
  });
  return entries;
}

const AccessCase kAccessCases[] = {
    {"othersMayOnlyRead", {0, 0, 0664, {}}, {kUser}, false, Through::other},
    {"othersMayWrite", {0, 0, 0666, {}}, {kUser}, true, Through::other},
    {"owner", {kUser, 0, 0600, {}}, {kUser}, true, Through::owner},
    {"ownerWithoutWrite", {kUser, 0, 0466, {}}, {kUser}, false, Through::owner},
    {"groupMember", {0, kPlugdev, 0660, {}}, {kUser, kPlugdev}, true, Through::group},
    {"notAGroupMember", {0, kPlugdev, 0660, {}}, {kUser}, false, Through::other},
    {"groupDeniesWhatOthersMay", {0, kPlugdev, 0606, {}}, {kPlugdev}, false, Through::group},
    {"userEntry",
     {0, 0, 0664, with({{Tag::user, 6, kUser}, {Tag::mask, 6, kNoId}})},
     {kUser},
     true,
     Through::userEntry},
    {"userEntryMasked",
     {0, 0, 0644, with({{Tag::user, 6, kUser}, {Tag::mask, 4, kNoId}})},
     {kUser},
     false,
     Through::userEntry},
    {"anotherUsersEntry",
     {0, 0, 0664, with({{Tag::user, 6, kOther}, {Tag::mask, 6, kNoId}})},
     {kUser},
     false,
     Through::other},
    {"groupEntry",
     {0, 0, 0664, with({{Tag::group, 6, kPlugdev}, {Tag::mask, 6, kNoId}})},
     {kUser, kPlugdev},
     true,
     Through::group},
    {"superuser", {kOther, kOther, 0000, {}}, {0}, true, Through::superuser},
};

void PrintTo(const AccessCase& tested, std::ostream* out) { *out << tested.name; }

class NodeAccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(NodeAccessTest, DecidesAsTheKernel) {
  const AccessCase& access = GetParam();
  const std::uint32_t uid = access.through == Through::superuser ? 0 : kUser;
  const NodeAccess decided = nodeAccess(access.node, {uid, access.groups.front(), access.groups, ""});
  EXPECT_EQ(decided.readWrite, access.readWrite);
  EXPECT_EQ(decided.through, access.through);
}

INSTANTIATE_TEST_SUITE_P(Nodes, NodeAccessTest, ::testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes of an access list: version 2, then tag, permissions and id, little-endian.
std::string aclBytes(const std::vector<AclEntry>& entries, std::uint32_t version = 2) {
  std::string bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  put(version, 4);
  for (const AclEntry& entry : entries) {
    put(static_cast<std::uint32_t>(entry.tag), 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return bytes;
}

TEST(PosixAclTest, ReadsTheKernelsLayoutAndRefusesAnyOther) {
  const std::vector<AclEntry> entries = with({{Tag::user, 6, 70000}, {Tag::mask, 6, 0xFFFFFFFF}});
  EXPECT_EQ(parsePosixAcl(aclBytes(entries)), entries);
  EXPECT_EQ(parsePosixAcl(aclBytes({})), std::vector<AclEntry>{});
  EXPECT_EQ(parsePosixAcl(aclBytes(entries, 1)), std::nullopt);
  EXPECT_EQ(parsePosixAcl(aclBytes(entries).substr(0, 11)), std::nullopt);
  EXPECT_EQ(parsePosixAcl(aclBytes({{static_cast<Tag>(0x40), 6, 0}})), std::nullopt);
  EXPECT_EQ(parsePosixAcl(""), std::nullopt);
}

class RootedSystemTest : public testing::TempFolder {};

// The kernel checks the list it is given, so what it takes is what a node of udev's would carry.
TEST_F(RootedSystemTest, ReadsTheAccessListTheKernelKeeps) {
  std::ofstream(folder() / "node") << "";
  const std::vector<AclEntry> entries = with({{Tag::user, 6, 4242}, {Tag::mask, 6, kNoId}});
  const std::string bytes = aclBytes(entries);
  if (setxattr((folder() / "node").c_str(), kAclAttribute, bytes.data(), bytes.size(), 0) != 0) {
    ASSERT_EQ(errno, EOPNOTSUPP);
    GTEST_SKIP() << "the file system of " << folder() << " keeps no access lists";
  }
  const auto status = RootedSystem(folder()).nodeStatus("/node");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->acl, entries);
  EXPECT_EQ(status->mode, 0664u);  // the access list's entries for owner, group (its mask) and others
}

}  // namespace
}  // namespace pager::test
