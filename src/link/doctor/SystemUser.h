#pragma once
// The user whose access the doctor checks: by default the one running it.

#include <cstdint>
#include <string>
#include <vector>

namespace pager {

struct SystemUser {
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::vector<std::uint32_t> groups;  // every group the process has now, the primary one among them
  std::string name;                   // as the user database tells; empty when it does not
};

SystemUser currentUser();

}  // namespace pager
