#pragma once
// The log's records as RFC 4180 CSV, with a header: what `pagerctl log --format csv` prints and the
// window's programming log exports, column for column.

#include <string>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager {

// The header's names, one per column.
const std::vector<std::string>& logCsvHeader();
// One record's cells, in the header's order.
std::vector<std::string> logCsvFields(const LogRecord& record);
// One line of cells, quoted where RFC 4180 asks, ended by CRLF.
std::string logCsvLine(const std::vector<std::string>& cells);
// The header and every record, each line ended by CRLF.
std::string logCsv(const std::vector<LogRecord>& records);

}  // namespace pager
