#pragma once
// ReadData.TXT: the header page of a pager just read, as text for the technician.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "files/FileResult.h"
#include "image/ConfigImage.h"

namespace pager {

inline constexpr const char* kReadDumpName = "ReadData.TXT";
inline constexpr std::size_t kPageDumpSize = 16 * (16 * 5 + 2);

// Sixteen lines of sixteen "0X%02X," items, each line ended by CR LF: 1,312 bytes.
std::string formatPageDump(std::span<const std::uint8_t, kPageSize> page);

// The dump of the image's header page, as ReadData.TXT holds it.
std::string readDumpText(const ConfigImage& image);

// ReadData.TXT in `folder`, holding readDumpText.
FileResult writeReadDump(const ConfigImage& image, const std::filesystem::path& folder);

}  // namespace pager
