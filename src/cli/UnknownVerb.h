#pragma once
// What pagerctl says about a word in the place of a verb that names none.

#include <span>
#include <string>
#include <string_view>

namespace pager::cli {

// `unknown verb "sho", did you mean show?`: the suggestion is the verb of `verbs` that the fewest
// typing slips (a letter added, dropped, changed, or two letters swapped) turn into `word`, when
// there are at most two of them and fewer than the letters of `word`.
std::string unknownVerbMessage(std::string_view word, std::span<const std::string> verbs);

}  // namespace pager::cli
