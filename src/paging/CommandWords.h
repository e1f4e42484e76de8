#pragma once
// A receiver command as the technician writes it, split into its program and arguments the way a
// shell splits words (blanks apart; '...' and "..." and \ quote), but run without a shell: nothing
// is expanded, and only the placeholders below are replaced.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pager {

// The words of `command`, or nothing with `error` when a quote is left open or there is no word.
std::optional<std::vector<std::string>> commandWords(std::string_view command, std::string& error);

// `words` with every "{name}" of `values` replaced by its value.
std::vector<std::string> fillPlaceholders(std::vector<std::string> words,
                                          const std::map<std::string, std::string>& values);

}  // namespace pager
