// INTERIM: the reservation interface before the backends implement it. This file goes.
#include "log/PostgresLog.h"

namespace pager {

namespace {
template <typename Log>
LogStatus visitAll(Log& log, const LogFilter& filter, const RecordVisitor& visit) {
  LogQueryResult result = log.query(filter);
  if (!result.ok) return {false, result.message};
  for (const LogRecord& record : result.records)
    if (!visit(record)) break;
  return {true, {}};
}
constexpr const char* kNotYet = "not built yet";
}  // namespace

LogStatus PostgresLog::forEachRecord(const LogFilter& filter, const RecordVisitor& visit) {
  return visitAll(*this, filter, visit);
}
std::optional<std::uint64_t> PostgresLog::countRecords(const LogFilter& filter) {
  return query(filter).records.size();
}
Reservation PostgresLog::reserve(const ReservationRequest&) {
  return {Reservation::Outcome::failed, 0, {}, kNotYet};
}
HolderList PostgresLog::holdersOf(const Identity&) { return {false, kNotYet, {}}; }
ReservationList PostgresLog::openReservations() { return {false, kNotYet, {}}; }
LogStatus PostgresLog::release(std::int64_t, bool, const LogRecord&) { return {false, kNotYet}; }

}  // namespace pager
