#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace pager::cli {

// One line per setting whose value differs between two settings documents of the same shape,
// in document order: "function.language: 0 -> 2", "keySets[2][7].id: \"12AB\" -> \"0000\"".
std::vector<std::string> documentDifferences(const nlohmann::ordered_json& before,
                                             const nlohmann::ordered_json& after);

}  // namespace pager::cli
