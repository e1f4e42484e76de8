/*
 * Collects the real ids, groups and name of the process.
 */
#include "link/doctor/SystemUser.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace pager {

SystemUser currentUser() {
  SystemUser user;
  user.uid = getuid();
  user.gid = getgid();
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
  // Groups are filled only if the second call returns as many as the first announced; otherwise
  // the primary group, added below, stands alone.
  if (count > 0 && getgroups(count, groups.data()) == count) user.groups.assign(groups.begin(), groups.end());
  if (std::find(user.groups.begin(), user.groups.end(), user.gid) == user.groups.end())
    user.groups.push_back(user.gid);
  // A uid without an entry gives null and leaves the name empty.
  if (const passwd* entry = getpwuid(user.uid)) user.name = entry->pw_name;
  return user;
}

}  // namespace pager
