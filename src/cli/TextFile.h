#pragma once

#include <filesystem>
#include <string>

#include "files/FileResult.h"

namespace pager::cli {

// The whole content of a file; on failure `text` is left empty.
FileResult readTextFile(const std::filesystem::path& path, std::string& text);

}  // namespace pager::cli
