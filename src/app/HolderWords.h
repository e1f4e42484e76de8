#pragma once
// The facts of the pagers that hold an identity (HolderFacts), in the window's language: pagerctl's
// English words in the English window, Chinese ones in the Chinese window, so that a box never
// mixes the two.

#include <QString>
#include <vector>

#include "line/HolderText.h"

namespace pager {

QString holderWords(const HolderFacts& facts, bool chinese);
// Every holder of a part of `asked`, one after the other; `toldApart` as holderFacts takes it.
QString holdersWords(const std::vector<IdentityHolder>& holders, const Identity& asked, bool toldApart,
                     bool chinese);

}  // namespace pager
