#pragma once
// What the window says when a READ ends with "Read Error!!!", in the language of the window's
// captions (Chinese when `chinese`).

#include <QString>

namespace pager {

// "Read Error!!!" and, on the next line, why: in pagerctl's words, or in Chinese.
QString readErrorText(bool chinese);

}  // namespace pager
