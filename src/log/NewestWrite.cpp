#include "log/NewestWrite.h"

namespace pager {

NewestWrite newestWrite(ProgrammingLog& log, const std::string& serialNumber, std::uint32_t address1) {
  LogFilter filter;
  filter.kind = TransferKind::write;
  filter.ok = true;
  filter.serialNumber = serialNumber;
  filter.address = address1;
  filter.newestFirst = true;
  filter.limit = 1;
  NewestWrite found;
  const LogStatus read = log.forEachRecord(filter, [&found](const LogRecord& record) {
    found.record = record;
    return false;
  });
  if (!read.ok) return {std::nullopt, read.message};
  if (!found.record) found.problem = "its record is not in " + log.name();
  return found;
}

}  // namespace pager
