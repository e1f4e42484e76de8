/*
 * Simulates a shop's line as a stream of log records, planned one pager at a time. next() starts
 * an order when the last is used up, has planPager() queue the pager's records without their
 * times, then hands them out singly, moving the clock on before each. The clock, the order and one
 * random generator are shared by these steps. The fixed seed makes the history repeatable, so
 * adding, dropping or reordering a single draw changes the records after it.
 */
#include "bench/ShopHistory.h"

#include <algorithm>
#include <ctime>

#include "link/TransferObserver.h"

namespace pager::bench {

namespace {

constexpr int kStations = 6;
constexpr const char* kPorts[] = {"1-1", "1-2", "1-3", "1-4"};
// Out of a thousand pagers begun: how many come back for repair, how many WRITEs the USB link cuts
// short (tried again), how many fail after their header page began, how many are read back.
constexpr int kRepairs = 3;
constexpr int kLinkFailures = 20;
constexpr int kSpoiled = 4;
constexpr int kReadBack = 50;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kFirstHour = 7 * 3600;
constexpr std::int64_t kLastHour = 17 * 3600;
// Monday 2024-01-08, 07:00 UTC.
constexpr std::int64_t kStart = 1704697200;

std::string formatted(std::int64_t seconds, const char* format) {
  const std::time_t time = seconds;
  std::tm parts{};
  ::gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

std::string utcTime(std::int64_t seconds) { return formatted(seconds, "%Y-%m-%dT%H:%M:%SZ"); }

// Zeros go in front of a shorter number, 42 becoming 0000000042; the size test keeps the unsigned
// subtraction from wrapping on a longer one.
std::string tenDigits(std::uint64_t number) {
  std::string text = std::to_string(number);
  return std::string(text.size() < 10 ? 10 - text.size() : 0, '0') + text;
}

std::string hashOf(const std::string& text) {
  return sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

Identity shopIdentity(std::uint64_t index) {
  return {static_cast<std::uint32_t>(1000000 + index), tenDigits(1000000000 + index)};
}

Identity freeIdentity(std::uint32_t index) { return {100000 + index, tenDigits(5000000000ULL + index)}; }

ShopHistory::ShopHistory() : random_(20240108), time_(kStart) {}

LogRecord ShopHistory::next() {
  if (planned_.empty()) {
    // A new history has row 0 of 0 pagers, so the first call starts an order too.
    if (order_.row >= order_.pagers) startOrder();
    planPager();
  }
  LogRecord record = std::move(planned_.back());
  planned_.pop_back();
  advanceTime();
  record.time = utcTime(time_);
  return record;
}

void ShopHistory::startOrder() {
  order_ = {};
  order_.number = ++orders_;
  order_.manifest = random_() % 10 < 6;
  order_.pagers = 10 + static_cast<int>(random_() % 390);
  order_.station = static_cast<int>(random_() % kStations);
  if (random_() % 10 < 3) order_.groupAddress = 2000000 + static_cast<std::uint32_t>(order_.number % 90000);
}

void ShopHistory::advanceTime() {
  time_ += 2 + static_cast<std::int64_t>(random_() % 47);
  // The step is 2 to 48 seconds. From 17:00 on the clock jumps to the next weekday: Friday
  // 16:59:50 plus 20 seconds becomes Monday, between 07:00:00 and 07:09:59.
  if (time_ % kDay < kLastHour) return;
  std::int64_t day = time_ / kDay + 1;
  // 1970-01-01 was a Thursday: day 2 of every seven is a Saturday.
  while ((day + 4) % 7 == 6 || (day + 4) % 7 == 0) ++day;
  time_ = day * kDay + kFirstHour + static_cast<std::int64_t>(random_() % 600);
}

LogRecord ShopHistory::stamped(TransferKind kind, std::string_view outcome, const Identity& identity) const {
  LogRecord record;
  record.host = "shop-" + std::to_string(order_.station + 1);
  // Two technicians a station, one before noon and one after.
  const bool afternoon = (time_ % kDay) >= 12 * 3600;
  record.user = "tech" + std::to_string(2 * order_.station + (afternoon ? 2 : 1));
  record.port = kPorts[order_.row % std::size(kPorts)];
  record.kind = kind;
  record.outcome = outcome;
  record.address[0] = identity.address1;
  record.address[1] = order_.groupAddress;
  record.serialNumber = identity.serialNumber;
  record.imageSha256 = imageHash();
  if (kind == TransferKind::write) {
    const std::string order = "orders/order-" + std::to_string(order_.number);
    // Row 0 is given as row 2, as the CSV's first line holds the headings.
    record.source = order_.manifest ? order + ".csv row " + std::to_string(order_.row + 2) : order + ".sav";
  }
  return record;
}

std::string ShopHistory::imageHash() const {
  const std::string order = "order " + std::to_string(order_.number);
  // Only a label is hashed: pagers of a one-image order share it, those of a manifest differ by
  // row.
  return hashOf(order_.manifest ? order + " row " + std::to_string(order_.row) : order);
}

void ShopHistory::planPager() {
  std::vector<LogRecord> records;
  const auto perThousand = [this] { return static_cast<int>(random_() % 1000); };
  const bool repair = perThousand() < kRepairs && pagersWritten_ > 0;
  const std::uint64_t back = repair ? random_() % pagersWritten_ : 0;
  // The search needs spoiled_ sorted, which holds as indexes are appended in rising order. A draw
  // that hits a spoiled pager falls through to writing a new one.
  if (repair && !std::ranges::binary_search(spoiled_, back)) {
    // A pager back from a customer is read, and written again over its backup with its own identity.
    const Identity identity = shopIdentity(back);
    records.push_back(stamped(TransferKind::read, kReadOkMessage, identity));
    records.push_back(stamped(TransferKind::write, kWriteOkMessage, identity));
    records.back().backup =
        "backups/" + identity.serialNumber + "-" + formatted(time_, "%Y%m%d-%H%M%S") + ".sav";
  } else {
    const Identity identity = shopIdentity(pagersWritten_++);
    const int fault = perThousand();
    // One draw decides: 0 to 3 spoils the pager, 4 to 23 loses the first WRITE to the link, the
    // rest write at once.
    if (fault < kSpoiled) {
      records.push_back(stamped(TransferKind::write, kWriteErrorMessage, identity));
      records.back().headerBegun = true;
      spoiled_.push_back(pagersWritten_ - 1);
      // The pager is set aside; the same row goes into the next one, with the next identity.
      planned_.assign(records.rbegin(), records.rend());
      // Returning before order_.row moves on is what keeps the row for the next pager.
      return;
    }
    if (fault < kSpoiled + kLinkFailures)
      records.push_back(stamped(TransferKind::write, kLinkFailureMessage, identity));
    records.push_back(stamped(TransferKind::write, kWriteOkMessage, identity));
    // Must come before the READ is added, while back() is still the WRITE.
    if (random_() % 10 < 7) records.back().backup = std::string(kBlankPagerBackup);
    if (perThousand() < kReadBack) records.push_back(stamped(TransferKind::read, kReadOkMessage, identity));
  }
  ++order_.row;
  planned_.assign(records.rbegin(), records.rend());
}

}  // namespace pager::bench
