#pragma once
// What the window asks before a WRITE whose identity the programming log finds in another pager,
// or in a pager the one on the programmer cannot be told from, in the language of its captions:
// the earlier pager's facts, then "Write it anyway?".

#include <QString>

#include "line/LineObserver.h"

namespace pager {

QString duplicateQuestion(const DuplicateQuestion& question, bool chinese);

}  // namespace pager
