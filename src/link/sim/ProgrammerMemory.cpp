/*
 * Names the memory files of simulated programmers and checks whether one file, or a folder of
 * them, can be used.
 */
#include "link/sim/ProgrammerMemory.h"

#include <string>
#include <system_error>

#include "link/sim/SimulatedLibrary.h"

namespace pager {

std::filesystem::path programmerMemoryFile(const std::filesystem::path& folder, std::string_view port) {
  return folder / ("pager-" + std::string(port) + ".flash");
}

MemoryFileCheck checkSimulatorMemory(const std::filesystem::path& path, std::size_t programmers) {
  if (programmers == 1) return checkMemoryFile(path);
  std::error_code error;
  if (!std::filesystem::is_directory(path, error))
    return {false, "with several programmers it must be a folder, to hold one memory file for each"};
  // The first unusable file ends the check. Its name goes in front because checkMemoryFile gives
  // reasons without the path: for programmer 0 that is "pager-1-1.flash: ".
  for (std::size_t i = 0; i < programmers; ++i) {
    const std::filesystem::path file = programmerMemoryFile(path, simulatedPort(i));
    if (MemoryFileCheck check = checkMemoryFile(file); !check.usable)
      return {false, file.filename().string() + ": " + check.reason};
  }
  return {true, {}};
}

}  // namespace pager
