#pragma once
// The filters of the programming log's records, as every verb that reads records takes them:
// --since, --until, --serial, --address, --outcome, --kind and --pool.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager::cli {

struct LogFilterOptions {
  std::optional<std::string> since;
  std::optional<std::string> until;
  std::optional<std::string> serialNumber;
  std::optional<std::uint32_t> address;
  std::optional<std::string> outcome;  // ok or failed
  std::optional<std::string> kind;     // read or write
  std::optional<std::string> pool;
};

LogFilter filterOf(const LogFilterOptions& options);
// What the filters keep, for a heading: "pool d, since 2026-05-01"; "" when none is given.
std::string filterDescription(const LogFilterOptions& options);

// Which of the filters a verb takes: a verb about WRITEs only has no --kind, one about the pagers
// written no --outcome either.
enum class FilterSet { all, writes, writtenPagers };
void addLogFilterOptions(CLI::App& command, LogFilterOptions& options, FilterSet set);

// One of `words`; its help shows nothing, as the option's type name lists them.
CLI::Validator oneOf(std::vector<std::string> words);

}  // namespace pager::cli
