#include "log/DuplicateGuard.h"

#include <algorithm>
#include <vector>

namespace pager {

namespace {

// Queried with `ok` set, a WRITE's record is one of "Write OK!!!".
bool verifiedWrite(const LogRecord& record) { return record.kind == TransferKind::write; }

}  // namespace

DuplicateFinding findDuplicate(ProgrammingLog& log, std::uint32_t address1, const std::string& serialNumber,
                               const std::optional<std::string>& pagerSerial) {
  DuplicateFinding finding;
  std::vector<LogRecord> holding;
  const auto collect = [&](const LogFilter& filter, auto holds) {
    const LogQueryResult result = queryRecords(log, filter);
    if (!result.ok) {
      finding.problem = result.message;
      return false;
    }
    for (const LogRecord& record : result.records) {
      if (verifiedWrite(record) && holds(record) && std::ranges::find(holding, record) == holding.end())
        holding.push_back(record);
    }
    return true;
  };
  if (address1 != 0) {
    LogFilter filter;
    filter.address = address1;
    filter.ok = true;
    if (!collect(filter, [address1](const LogRecord& record) { return record.address[0] == address1; })) {
      finding.verdict = DuplicateFinding::Verdict::logUnreadable;
      return finding;
    }
  }
  if (!serialNumber.empty()) {
    LogFilter filter;
    filter.serialNumber = serialNumber;
    filter.ok = true;
    if (!collect(filter, [](const LogRecord&) { return true; })) {
      finding.verdict = DuplicateFinding::Verdict::logUnreadable;
      return finding;
    }
  }
  if (holding.empty()) return finding;
  // Oldest first from each query: the latest of all is the one a technician recognises.
  std::ranges::stable_sort(holding, {}, &LogRecord::time);
  if (!pagerSerial) {
    finding.verdict = DuplicateFinding::Verdict::unknownPager;
    finding.earlier = holding.back();
    return finding;
  }
  std::erase_if(holding,
                [&pagerSerial](const LogRecord& record) { return record.serialNumber == *pagerSerial; });
  if (holding.empty()) {
    finding.verdict = DuplicateFinding::Verdict::samePager;
    return finding;
  }
  finding.verdict = DuplicateFinding::Verdict::anotherPager;
  finding.earlier = holding.back();
  return finding;
}

std::string duplicateDescription(const DuplicateFinding& finding, std::uint32_t address1,
                                 const std::string& serialNumber) {
  // Empty for the verdicts none, samePager and logUnreadable, since findDuplicate sets no earlier
  // record for them.
  if (!finding.earlier) return {};
  const LogRecord& earlier = *finding.earlier;
  // The record may share just one of the two values, so both are compared again and only those
  // that match are named.
  const bool address = address1 != 0 && earlier.address[0] == address1;
  const bool serial = !serialNumber.empty() && earlier.serialNumber == serialNumber;
  std::string what;
  if (address) what = "address 1 " + std::to_string(address1);
  if (serial) what += (what.empty() ? "" : " and ") + std::string("serial number ") + serialNumber;
  std::string pager = "a pager";
  if (finding.verdict == DuplicateFinding::Verdict::anotherPager) {
    pager = "another pager";
    // Its serial number tells it apart, unless it is the one just named.
    if (!serial) pager += " (serial number " + earlier.serialNumber + ")";
  }
  std::string text = what + (address && serial ? " were" : " was") + " written into " + pager + " on " +
                     earlier.time + " by " + earlier.user + " on " + earlier.host;
  if (!earlier.source.empty()) text += ", from " + earlier.source;
  return text;
}

}  // namespace pager
