/*
 * Moves one identity between a pool of the programming log and the turn of one pager. takeFromPool
 * fills the turn's address and serial number and notes the pool there; giveBack later hands that
 * note to the recorder along with the outcome.
 */
#include "cli/PoolTake.h"

namespace pager::cli {

std::optional<std::string> takeFromPool(TransferRecorder& recorder, const std::string& pool,
                                        const std::string& port, PagerTurn& turn) {
  ProgrammingLog& log = *recorder.log();  // --pool excludes --no-log
  // The pool shows who took an identity that was never finished: this host and programmer.
  const std::string station = stampedRecord().host + (port.empty() ? "" : " " + port);
  const TakeResult taken = log.takeIdentity(pool, station);
  if (taken.outcome != TakeResult::Outcome::taken) return "not written: " + taken.message;
  turn.settings.address.address[0] = taken.identity.address1;
  turn.settings.function.serialNumber = taken.identity.serialNumber;
  // Set only once the take has succeeded: giveBack reads an empty pool as nothing taken, so a
  // refused take leads to no record.
  turn.pool = pool;
  return std::nullopt;
}

std::string giveBack(TransferRecorder& recorder, const std::string& outcome, const std::string& port,
                     const PagerTurn& turn, const ConfigImage& image, const std::string& source,
                     const std::string& backup) {
  if (turn.pool.empty()) return {};
  return recorder.record(TransferKind::write, outcome, port, turn.settings, image, source, backup, turn.pool);
}

}  // namespace pager::cli
