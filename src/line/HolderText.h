#pragma once
// What the faces say of a pager that holds an identity another pager asked for, in the words
// both use: "address 1 1234567 and serial number 0000000101 were written into another pager on
// 2026-12-18T04:13:36Z by tech on bench-2, from orders.csv row 3".

#include <string>

#include "image/Identity.h"
#include "log/ProgrammingLog.h"

namespace pager {

// `holder` of a part of `asked`; `toldApart`: the pager asking holds a serial number that tells it
// from the holder ("another pager"), else the holder is only "a pager".
std::string holderDescription(const IdentityHolder& holder, const Identity& asked, bool toldApart);

}  // namespace pager
