#pragma once
// Where several simulated programmers keep their pagers' memory: one memory file each, named after
// its port, in one folder.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "link/sim/PagerFlash.h"

namespace pager {

inline constexpr std::size_t kMostSimulatedProgrammers = 16;

// The memory file of the simulated programmer in `port` when several keep theirs in `folder`:
// "pager-1-2.flash".
std::filesystem::path programmerMemoryFile(const std::filesystem::path& folder, std::string_view port);

// Whether `programmers` simulated programmers can keep their memory at `path`: the file itself for
// one (checkMemoryFile), else a folder whose every programmerMemoryFile can be used.
MemoryFileCheck checkSimulatorMemory(const std::filesystem::path& path, std::size_t programmers);

}  // namespace pager
