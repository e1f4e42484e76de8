#pragma once
// What the window asks before a WRITE whose identity the programming log finds in another pager,
// or in a pager the one on the programmer cannot be told from, in the language of its captions:
// the earlier pager's facts, then "Write it anyway?".

#include <QString>
#include <cstdint>
#include <string>

#include "log/DuplicateGuard.h"

namespace pager {

QString duplicateQuestion(const DuplicateFinding& finding, std::uint32_t address1,
                          const std::string& serialNumber, bool chinese);

}  // namespace pager
