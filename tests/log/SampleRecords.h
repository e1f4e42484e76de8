#pragma once
// Records for the log's tests: one of a verified WRITE by default, told apart by its serial number.

#include <string>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager {

inline LogRecord sample(const std::string& time, const std::string& serial, std::uint32_t address1,
                        const std::string& outcome = "Write OK!!!") {
  LogRecord record;
  record.time = time;
  record.host = "bench-2";
  record.user = "tech";
  record.port = "1-1";
  record.kind = TransferKind::write;
  record.outcome = outcome;
  record.address = {address1, 0, 0, 0, 0, 0, 0, 77};
  record.serialNumber = serial;
  record.imageSha256 = std::string(64, 'a');
  record.source = "in.sav";
  return record;
}

// Records as they were handed to the log, before it numbered them.
inline std::vector<LogRecord> unnumbered(std::vector<LogRecord> records) {
  for (LogRecord& record : records) record.id = 0;
  return records;
}

inline std::vector<std::string> serials(const LogQueryResult& result) {
  std::vector<std::string> found;
  for (const LogRecord& record : result.records) found.push_back(record.serialNumber);
  return found;
}

}  // namespace pager
