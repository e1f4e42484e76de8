#pragma once
// How labels look: one 62 x 29 mm label per page of a roll, or 24 to an A4 sheet; English or
// Chinese captions.

namespace pager::labels {

enum class LabelLayout { roll, sheet };
enum class LabelLanguage { english, chinese };

}  // namespace pager::labels
