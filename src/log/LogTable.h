#pragma once
// The log's records as a table shows them to a person, column for column: pagerctl log's table
// and the window's programming log.

#include <string>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager {

// Address 1 always; the others in use after it, each with its number: "1234567 5:2000000".
std::string logAddresses(const LogRecord& record);

// One record's cells: time, kind, outcome, port, addresses, serial number, SHA-256 (its first
// twelve digits), source, host, user, backup. Each on one line: a control character in a cell
// (a newline in a file name) is escaped as JSON escapes it, and a backslash doubled.
std::vector<std::string> logTableFields(const LogRecord& record);

}  // namespace pager
