#pragma once
// The outcome a record keeps of a pager the line refused for its identity, before it reserved one:
// the log then tells why a pager of the run was never written, whichever face ran it.

#include <optional>
#include <string>

#include "line/PagerRefusal.h"

namespace pager {

// "refused: the identity is in another pager", ...; nothing for a refusal that is no matter of
// the identity (a backup that failed) or that the log could not have heard of (out of reach).
std::optional<std::string> refusalOutcome(const PagerRefusal& refusal, const std::string& pool);

}  // namespace pager
