#pragma once
// What Debian's readers make of a drawn file: the codes zbarimg finds in a PNG, the text
// pdftotext finds in a PDF, and PNG pages that pdftoppm makes of a PDF.

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace pager::testing {

// The standard output of `command` (a shell line), or nothing when it did not exit 0.
std::optional<std::string> commandOutput(const std::string& command);
// Whether `program` is on the PATH, for a skip that names it.
bool programFound(const std::string& program);

// Every code zbarimg reads in `png`, as "QR-Code:TEXT" or "CODE-128:TEXT".
std::multiset<std::string> decodedCodes(const std::filesystem::path& png);
// The pages of `pdf` as PNG files at 300 dpi, `prefix`-1.png, `prefix`-2.png, ...
std::optional<std::set<std::filesystem::path>> rasterised(const std::filesystem::path& pdf,
                                                          const std::filesystem::path& prefix);

}  // namespace pager::testing
