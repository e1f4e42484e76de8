#pragma once
// Settings documents that set one key-set row.

#include <cstddef>
#include <nlohmann/json.hpp>

namespace pager::testing {

// A keySets array of empty rows ({}), with `row` at key set `set`, row `index`.
inline nlohmann::ordered_json keySetsWith(std::size_t set, std::size_t index,
                                          const nlohmann::ordered_json& row) {
  nlohmann::ordered_json table = nlohmann::ordered_json::array();
  for (int r = 0; r < 40; ++r) table.push_back(nlohmann::ordered_json::object());
  nlohmann::ordered_json sets = nlohmann::ordered_json::array();
  for (std::size_t s = 0; s < 10; ++s) {
    sets.push_back(table);
    if (s == set) sets[s][index] = row;
  }
  return sets;
}

}  // namespace pager::testing
