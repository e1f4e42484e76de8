#pragma once
// What the head of an order's report says of it.

#include <cstdint>
#include <optional>
#include <string>

namespace pager::labels {

struct ReportHeading {
  std::string filters;  // what the report covers: "pool d, since 2026-05-01"; "" for the whole log
  std::string logName;
  std::string created;                         // when, UTC
  std::string pool;                            // the pool asked for, "" for none
  std::optional<std::uint64_t> poolRemaining;  // the identities it still has to give
};

}  // namespace pager::labels
