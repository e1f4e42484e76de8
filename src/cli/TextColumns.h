#pragma once
// Columns lined up for a person to read on a terminal: each cell padded to its column's widest,
// two spaces between columns, no spaces at the end of a line.

#include <cstddef>
#include <string>
#include <vector>

namespace pager::cli {

// Widens `widths` (one per column, grown as needed) to hold `row`'s cells.
void widenColumns(std::vector<std::size_t>& widths, const std::vector<std::string>& row);

// `row` with its cells padded to `widths`.
std::string alignedLine(const std::vector<std::string>& row, const std::vector<std::size_t>& widths);

// Every row lined up with every other.
std::vector<std::string> alignedLines(const std::vector<std::vector<std::string>>& rows);

}  // namespace pager::cli
