#pragma once
// Where pagerprog keeps the user's files, by the XDG base directory rules.

#include <filesystem>

namespace pager {

// pagerprog's folder under the XDG base folder that `variable` names, or under `underHome` in the
// home folder when it names none (the base directory rules ignore a relative one).
std::filesystem::path userFolder(const char* variable, const char* underHome);

}  // namespace pager
