/*
 * Picks the folder from the environment: the named variable when its value is absolute, otherwise
 * HOME.
 */
#include "log/UserFolder.h"

#include <cstdlib>

namespace pager {

std::filesystem::path userFolder(const char* variable, const char* underHome) {
  const char* base = std::getenv(variable);
  // An empty value fails this test just as a relative one does; "/data" gives "/data/pagerprog".
  if (base != nullptr && *base == '/') return std::filesystem::path(base) / "pagerprog";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / underHome / "pagerprog";
}

}  // namespace pager
