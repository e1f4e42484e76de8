#pragma once
// Where labels or a report go: a PDF file, PNG files or a printer that CUPS knows by name.

#include <filesystem>
#include <optional>
#include <string>

namespace pager::labels {

struct OutputTarget {
  enum class Kind { pdf, png, printer } kind = Kind::pdf;
  std::string name;  // the file, or the printer
};

// A file's kind by its ending, .pdf or .png; nothing for any other.
std::optional<OutputTarget> fileTarget(const std::filesystem::path& file);

}  // namespace pager::labels
