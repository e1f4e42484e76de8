/*
 * Walks two settings documents in step, going down through records by key and arrays by index
 * while the path grows, and adds a line wherever two values that it cannot descend into differ.
 */
#include "cli/DocumentDiff.h"

#include <nlohmann/json.hpp>

namespace pager::cli {

namespace {

using Json = nlohmann::ordered_json;

// A text in the hex form is one setting, not a record.
bool isRecord(const Json& value) { return value.is_object() && !value.contains("hex"); }

void collect(const Json& before, const Json& after, const std::string& path,
             std::vector<std::string>& lines) {
  if (isRecord(before) && isRecord(after)) {
    for (const auto& [key, value] : before.items()) {
      // Both records need the same keys: at() throws for one that `after` lacks. The top level
      // adds no leading dot.
      collect(value, after.at(key), path.empty() ? key : path + "." + key, lines);
    }
  } else if (before.is_array() && after.is_array() && before.size() == after.size()) {
    // Arrays of unequal length are not paired up but reported whole, as one line.
    for (std::size_t i = 0; i < before.size(); ++i) {
      collect(before[i], after[i], path + "[" + std::to_string(i) + "]", lines);
    }
  } else if (before != after) {
    lines.push_back(path + ": " + before.dump() + " -> " + after.dump());
  }
}

}  // namespace

std::vector<std::string> documentDifferences(const Json& before, const Json& after) {
  std::vector<std::string> lines;
  collect(before, after, "", lines);
  return lines;
}

}  // namespace pager::cli
