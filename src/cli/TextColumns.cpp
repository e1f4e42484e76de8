#include "cli/TextColumns.h"

#include <algorithm>

namespace pager::cli {

namespace {
constexpr std::size_t kColumnGap = 2;
}  // namespace

void widenColumns(std::vector<std::size_t>& widths, const std::vector<std::string>& row) {
  if (widths.size() < row.size()) widths.resize(row.size(), 0);
  for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
}

std::string alignedLine(const std::vector<std::string>& row, const std::vector<std::size_t>& widths) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    line += row[i];
    // A cell wider than its column (a record added since the widths were measured) only pushes
    // the rest of its line along.
    if (i + 1 < row.size())
      line += std::string(std::max(widths[i], row[i].size()) - row[i].size() + kColumnGap, ' ');
  }
  // A last cell that is empty, or shorter than the ones above it, ends the line without spaces.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::vector<std::string> alignedLines(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) widenColumns(widths, row);
  std::vector<std::string> lines;
  for (const auto& row : rows) lines.push_back(alignedLine(row, widths));
  return lines;
}

}  // namespace pager::cli
