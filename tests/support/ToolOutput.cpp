#include "support/ToolOutput.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>

namespace pager::testing {

std::optional<std::string> commandOutput(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  std::array<char, 4096> buffer{};
  for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    output.append(buffer.data(), read);
  const int status = ::pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

bool programFound(const std::string& program) { return commandOutput("command -v " + program).has_value(); }

std::multiset<std::string> decodedCodes(const std::filesystem::path& png) {
  std::multiset<std::string> codes;
  std::istringstream lines(commandOutput("zbarimg -q '" + png.string() + "'").value_or(""));
  for (std::string line; std::getline(lines, line);) codes.insert(line);
  return codes;
}

std::optional<std::set<std::filesystem::path>> rasterised(const std::filesystem::path& pdf,
                                                          const std::filesystem::path& prefix) {
  if (!commandOutput("pdftoppm -r 300 -png '" + pdf.string() + "' '" + prefix.string() + "'"))
    return std::nullopt;
  std::set<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path()))
    if (entry.path().filename().string().starts_with(prefix.filename().string() + "-"))
      pages.insert(entry.path());
  return pages;
}

}  // namespace pager::testing
