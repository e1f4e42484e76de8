/*
 * Shapes a log record into short cells for display, leaving out unused addresses and cutting the
 * image digest.
 */
#include "log/LogTable.h"

namespace pager {

namespace {

// Enough of the digest to tell images apart at a glance.
constexpr std::size_t kShortDigest = 12;

}  // namespace

std::string logAddresses(const LogRecord& record) {
  std::string addresses = std::to_string(record.address[0]);
  for (std::size_t i = 1; i < record.address.size(); ++i) {
    // A zero marks an unused slot. The printed number is the index plus one, so address[4] appears
    // as "5:".
    if (record.address[i] != 0)
      addresses += " " + std::to_string(i + 1) + ":" + std::to_string(record.address[i]);
  }
  return addresses;
}

// The order differs from the CSV columns, so the two cannot share a header.
std::vector<std::string> logTableFields(const LogRecord& record) {
  return {record.time,
          std::string(kindName(record.kind)),
          record.outcome,
          record.port,
          logAddresses(record),
          record.serialNumber,
          record.imageSha256.substr(0, kShortDigest),
          record.source,
          record.host,
          record.user,
          record.backup};
}

}  // namespace pager
