// "One identity, one pager" as every kind of log keeps it: reservations refused while another
// pager holds or is being written with an address 1 or a serial number, ended by their WRITE's
// record or by the technician's release, pools that pass over identities used elsewhere and never
// overlap, and the records read back a page at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "LogBackendTest.h"
#include "link/TransferObserver.h"
#include "support/HoldersOf.h"

namespace pager {
namespace {

using testing::HolderList;
using testing::holdersOf;

class ReservationTest : public LogBackendTest {
 public:  // for the cases' lambdas
  // A fresh database in place of the test's, for one case of a table.
  void freshLog(const std::string& name) {
    log_.reset();
    std::string skipped;
    database_ = GetParam().fresh(folder() / name, skipped);
    ASSERT_TRUE(database_) << skipped;
    log_ = database_->open();
    ASSERT_EQ(log_->openProblem(), "");
  }
  // A WRITE recorded without a reservation, as older versions and other records make them.
  LogRecord seed(std::uint32_t address1, const std::string& serial,
                 const std::string& outcome = "Write OK!!!") {
    LogRecord record = sample("2026-06-01T10:00:00Z", serial, address1, outcome);
    EXPECT_EQ(log_->record(record), "");
    return record;
  }
  Reservation reserve(const Identity& identity, std::optional<std::string> pagerSerial = std::nullopt,
                      bool allowDuplicate = false) {
    return log_->reserve({identity, kStation, "", std::move(pagerSerial), allowDuplicate});
  }
  std::int64_t reserved(const Identity& identity) {
    const Reservation reservation = reserve(identity);
    EXPECT_EQ(reservation.outcome, Reservation::Outcome::reserved) << reservation.message;
    return reservation.id;
  }
  // Ends reservation `id` of `identity` with a WRITE's record.
  void end(std::int64_t id, const Identity& identity, const char* outcome, bool headerBegun = false) {
    LogRecord record = sample("2026-06-02T10:00:00Z", identity.serialNumber, identity.address1, outcome);
    record.reservation = id;
    record.headerBegun = headerBegun;
    ASSERT_EQ(log_->record(record), "");
  }
  std::vector<IdentityHolder> holders(const Identity& identity) {
    const HolderList list = holdersOf(*log_, identity);
    EXPECT_TRUE(list.ok) << list.message;
    return list.holders;
  }
  std::vector<std::int64_t> openIds() {
    const ReservationList list = log_->openReservations();
    EXPECT_TRUE(list.ok) << list.message;
    std::vector<std::int64_t> ids;
    for (const OpenReservation& open : list.reservations) ids.push_back(open.id);
    return ids;
  }
};

const Identity kPager{1234000, "0000012000"};

// What a reservation meets, for each way the log may already hold a part of its identity.
TEST_P(ReservationTest, AReservationIsRefusedWhileAnotherPagerHoldsEitherPart) {
  using State = IdentityHolder::State;
  struct Case {
    const char* name;
    void (*before)(ReservationTest&);
    Identity asked;
    std::optional<std::string> pagerSerial;
    bool allowDuplicate;
    std::optional<State> heldAs;  // nothing: reserved
  };
  const Case cases[] = {
      {"free", [](ReservationTest&) {}, kPager, {}, false, {}},
      {"written into another pager",
       [](ReservationTest& t) { t.seed(1234000, "0000012000"); },
       kPager,
       {},
       false,
       State::written},
      {"its address 1 only",
       [](ReservationTest& t) { t.seed(1234000, "0000099999"); },
       kPager,
       {},
       false,
       State::written},
      {"its serial number only",
       [](ReservationTest& t) { t.seed(7, "0000012000"); },
       kPager,
       {},
       false,
       State::written},
      {"written into the pager on the programmer",
       [](ReservationTest& t) { t.seed(1234000, "0000012000"); },
       kPager,
       "0000012000",
       false,
       {}},
      {"that pager rewritten with a new serial number",
       [](ReservationTest& t) { t.seed(1234000, "0000012000"); },
       {1234000, "0000012001"},
       "0000012000",
       false,
       {}},
      {"being written by another station",
       [](ReservationTest& t) {
         t.reserved({1234000, "0000055555"});
       },
       kPager,
       {},
       false,
       State::reserved},
      {"spoiled by a WRITE that failed after its header",
       [](ReservationTest& t) {
         const std::int64_t id = t.reserved(kPager);
         t.end(id, kPager, "Write Error!!!", true);
       },
       kPager,
       {},
       false,
       State::spoiled},
      {"a duplicate allowed",
       [](ReservationTest& t) { t.seed(1234000, "0000012000"); },
       kPager,
       {},
       true,
       {}},
      {"address 0 and an empty serial number are no part",
       [](ReservationTest& t) {
         t.seed(0, "");
         t.reserved({0, ""});
       },
       {0, ""},
       {},
       false,
       {}},
      {"address 0 beside a serial number",
       [](ReservationTest& t) { t.seed(0, "0000077777"); },
       {0, "0000012000"},
       {},
       false,
       {}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshLog("case-" + std::to_string(++number)));
    c.before(*this);
    const Reservation reservation = reserve(c.asked, c.pagerSerial, c.allowDuplicate);
    if (!c.heldAs) {
      EXPECT_EQ(reservation.outcome, Reservation::Outcome::reserved) << reservation.message;
      EXPECT_NE(reservation.id, 0);
      EXPECT_TRUE(reservation.holders.empty());
    } else {
      EXPECT_EQ(reservation.outcome, Reservation::Outcome::held) << reservation.message;
      ASSERT_EQ(reservation.holders.size(), 1U);
      const IdentityHolder& holder = reservation.holders[0];
      EXPECT_EQ(holder.state, *c.heldAs);
      EXPECT_EQ(holder.record.has_value(), *c.heldAs != State::reserved);
      if (*c.heldAs == State::reserved) {
        EXPECT_EQ(holder.station, kStation);
        EXPECT_NE(holder.reservation, 0);
      } else {
        EXPECT_NE(holder.record->id, 0);
        EXPECT_EQ(holder.identity, (Identity{holder.record->address[0], holder.record->serialNumber}));
      }
      EXPECT_EQ(holders(c.asked), reservation.holders) << "holdersOf finds what reserve met";
    }
  }
}

// Held by two pagers at once, one by its address 1 and one by its serial number: both are named.
TEST_P(ReservationTest, EachHolderIsNamedOnce) {
  seed(1234000, "0000099999");
  seed(7, "0000012000");
  const Reservation reservation = reserve(kPager);
  EXPECT_EQ(reservation.outcome, Reservation::Outcome::held);
  ASSERT_EQ(reservation.holders.size(), 2U);
  EXPECT_EQ(reservation.holders[0].identity, (Identity{1234000, "0000099999"}));
  EXPECT_EQ(reservation.holders[1].identity, (Identity{7, "0000012000"}));
  const LogRecord both = seed(1234001, "0000012001");
  const std::vector<IdentityHolder> one = holders({1234001, "0000012001"});
  ASSERT_EQ(one.size(), 1U) << "one pager holding both parts is one holder";
  EXPECT_EQ(one[0].record->serialNumber, both.serialNumber);
}

// A whole run's identities looked up at once, more than one query of the server takes: only the
// held ones are told, each at its place among those asked for, with its holders as a lookup of it
// alone finds them.
TEST_P(ReservationTest, ManyIdentitiesAreLookedUpAtOnce) {
  std::vector<Identity> asked;
  for (std::uint32_t i = 0; i < 5003; ++i)
    asked.push_back({2000000 + i, "00000" + std::to_string(50000 + i)});
  seed(asked[0].address1, asked[0].serialNumber);
  seed(asked[4999].address1, "0000099999");
  seed(7, asked[5000].serialNumber);
  reserved(asked[5002]);
  const std::size_t shared = 4000;  // held by two pagers: its address 1 and its serial number
  seed(asked[shared].address1, "0000088888");
  seed(8, asked[shared].serialNumber);

  std::vector<std::pair<std::size_t, std::vector<IdentityHolder>>> told;
  const LogStatus read =
      log_->holdersOfEach(asked, [&](std::size_t index, std::vector<IdentityHolder> found) {
        told.emplace_back(index, std::move(found));
      });
  ASSERT_TRUE(read.ok) << read.message;
  std::vector<std::size_t> places;
  for (const auto& [index, found] : told) {
    places.push_back(index);
    EXPECT_EQ(found, holders(asked[index])) << index;
  }
  EXPECT_EQ(places, (std::vector<std::size_t>{0, shared, 4999, 5000, 5002}));
  ASSERT_EQ(told[1].second.size(), 2U);
  EXPECT_TRUE(log_->holdersOfEach({}, [](std::size_t, std::vector<IdentityHolder>) { ADD_FAILURE(); }).ok);
}

// Stations reserving one identity at once, each with a log object of its own: exactly one gets it.
TEST_P(ReservationTest, StationsAtOnceReserveAnIdentityOnce) {
  constexpr int kStations = 8;
  std::vector<std::unique_ptr<ProgrammingLog>> logs;
  for (int s = 0; s < kStations; ++s) logs.push_back(database_->open());
  std::latch start(kStations);
  std::atomic<int> reservedCount = 0, heldCount = 0;
  std::vector<std::thread> threads;
  for (int s = 0; s < kStations; ++s) {
    threads.emplace_back([&, s] {
      start.arrive_and_wait();
      const Reservation reservation = logs[s]->reserve({kPager, "bench-" + std::to_string(s), "", {}, false});
      ++(reservation.outcome == Reservation::Outcome::reserved ? reservedCount : heldCount);
      EXPECT_NE(reservation.outcome, Reservation::Outcome::failed) << reservation.message;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(reservedCount, 1);
  EXPECT_EQ(heldCount, kStations - 1);
  EXPECT_EQ(openIds().size(), 1U);
}

// The record of a WRITE ends its reservation: the identity stays in use as written, as spoiled
// once the header page began, or is free again.
TEST_P(ReservationTest, TheWritesRecordEndsTheReservation) {
  struct Case {
    const char* outcome;
    bool headerBegun;
    std::optional<IdentityHolder::State> left;  // nothing: free again
  };
  const Case cases[] = {
      {"Write OK!!!", false, IdentityHolder::State::written},
      {"Write Error!!!", true, IdentityHolder::State::spoiled},
      {"Write Error!!!", false, {}},
      {"interrupted: the pager is half-written", false, {}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outcome) + (c.headerBegun ? ", header begun" : ""));
    ASSERT_NO_FATAL_FAILURE(freshLog("case-" + std::to_string(++number)));
    const std::int64_t id = reserved(kPager);
    EXPECT_EQ(openIds(), std::vector{id});
    ASSERT_NO_FATAL_FAILURE(end(id, kPager, c.outcome, c.headerBegun));
    EXPECT_TRUE(openIds().empty());
    const std::vector<IdentityHolder> left = holders(kPager);
    if (c.left) {
      ASSERT_EQ(left.size(), 1U);
      EXPECT_EQ(left[0].state, *c.left);
      ASSERT_TRUE(left[0].record);
      EXPECT_EQ(left[0].record->outcome, c.outcome);
      EXPECT_EQ(left[0].record->reservation, id);
    } else {
      EXPECT_TRUE(left.empty());
      EXPECT_EQ(reserve(kPager).outcome, Reservation::Outcome::reserved);
    }
  }
}

// The pager on the programmer rewritten with a new serial number gives up its old one, and the
// record of a pool's identity finishes it in its pool though the record does not name the pool.
TEST_P(ReservationTest, ARewrittenPagerLeavesItsOldIdentity) {
  seed(1234000, "0000012000");
  const Reservation rewrite = reserve({1234000, "0000012001"}, "0000012000");
  ASSERT_EQ(rewrite.outcome, Reservation::Outcome::reserved) << rewrite.message;
  EXPECT_TRUE(holders({0, "0000012000"}).empty())
      << "the old serial number is in no pager once it is rewritten";
  ASSERT_NO_FATAL_FAILURE(createOrder());
  const TakeResult taken = log_->takeIdentity("order-7", kStation);
  ASSERT_NO_FATAL_FAILURE(
      end(taken.reservation, {taken.identity.address1, taken.identity.serialNumber}, "Write OK!!!"));
  EXPECT_EQ(report().written, 1U);
  EXPECT_EQ(report().taken, 0U);
}

// A verified WRITE with no reservation (an older pagerprog's pending record) gives its identity to
// its pager, whoever held it: the latest record wins, and it is never refused.
TEST_P(ReservationTest, AVerifiedWriteWithoutAReservationIsWrittenWhoeverHeldIt) {
  seed(1234000, "0000012000");
  const LogRecord later = seed(1234000, "0000012345");
  const std::vector<IdentityHolder> byAddress = holders({1234000, ""});
  ASSERT_EQ(byAddress.size(), 1U);
  EXPECT_EQ(byAddress[0].record->id, queryRecords(*log_, {}).records.back().id);
  EXPECT_EQ(byAddress[0].identity, (Identity{1234000, later.serialNumber}));
  LogRecord allowed = sample("2026-06-03T10:00:00Z", "0000012345", 1234000);
  allowed.duplicateAllowed = true;
  EXPECT_EQ(log_->record(allowed), "");
  EXPECT_TRUE(queryRecords(*log_, {}).records.back().duplicateAllowed);
}

// A reservation a killed station left open ends once the technician has checked the pager.
TEST_P(ReservationTest, AReservationLeftOpenIsReleasedOnce) {
  ASSERT_NO_FATAL_FAILURE(createOrder());
  const TakeResult first = log_->takeIdentity("order-7", kStation);
  const TakeResult second = log_->takeIdentity("order-7", kStation);
  ASSERT_EQ(openIds(), (std::vector{first.reservation, second.reservation}));
  const PoolReport shown = report();
  ASSERT_EQ(shown.unfinished.size(), 2U);
  EXPECT_EQ(shown.unfinished[0].reservation, first.reservation);
  EXPECT_EQ(shown.unfinished[0].station, kStation);

  LogRecord check = stampedRecord();
  const LogStatus written = log_->release(first.reservation, true, check);
  ASSERT_TRUE(written.ok) << written.message;
  const LogStatus notWritten = log_->release(second.reservation, false, check);
  ASSERT_TRUE(notWritten.ok) << notWritten.message;
  EXPECT_TRUE(openIds().empty());

  const std::vector<IdentityHolder> kept = holders({first.identity.address1, first.identity.serialNumber});
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0].state, IdentityHolder::State::written);
  EXPECT_EQ(kept[0].record->outcome, kReleasedWritten);
  EXPECT_EQ(kept[0].record->host, check.host);
  EXPECT_TRUE(holders({second.identity.address1, second.identity.serialNumber}).empty());
  const LogRecord last = queryRecords(*log_, {}).records.back();
  EXPECT_EQ(last.outcome, kReleasedNotWritten);
  EXPECT_EQ(last.address[0], second.identity.address1);
  EXPECT_EQ(last.pool, "order-7");
  EXPECT_EQ(report().written, 1U);
  EXPECT_EQ(take(), second.identity.index) << "not written: back in its pool";

  const LogStatus again = log_->release(first.reservation, false, check);
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.message.find("reservation " + std::to_string(first.reservation) + " is not open"),
            std::string::npos)
      << again.message;
  EXPECT_FALSE(log_->release(999999, false, check).ok);
}

// An identity of a pool that another pager holds is set aside with a warning, and the next one
// taken: the pool goes on, and counts what it passed over.
TEST_P(ReservationTest, APoolPassesOverIdentitiesUsedElsewhere) {
  ASSERT_NO_FATAL_FAILURE(createOrder());
  seed(1000, "0000099999");                                // address 1 of identity 0
  const std::int64_t other = reserved({7, "0000000101"});  // serial number of identity 1
  const TakeResult taken = log_->takeIdentity("order-7", kStation);
  ASSERT_EQ(taken.outcome, TakeResult::Outcome::taken) << taken.message;
  EXPECT_EQ(taken.identity.index, 2U);
  ASSERT_EQ(taken.warnings.size(), 2U);
  EXPECT_TRUE(
      taken.warnings[0].starts_with("address 1 1000 of pool order-7 is used elsewhere: written into a "
                                    "pager with address 1 1000 and serial number 0000099999"))
      << taken.warnings[0];
  EXPECT_TRUE(
      taken.warnings[1].starts_with("serial number 0000000101 of pool order-7 is used elsewhere: being "
                                    "written with address 1 7 and serial number 0000000101 on " +
                                    std::string(kStation)))
      << taken.warnings[1];
  const PoolReport shown = report();
  EXPECT_EQ(shown.usedElsewhere, 2U);
  EXPECT_EQ(shown.taken, 1U);
  EXPECT_EQ(shown.free, 7U);
  ASSERT_NO_FATAL_FAILURE(end(other, {7, "0000000101"}, "Write Error!!!"));
  EXPECT_EQ(take(), 3U) << "an identity set aside stays so";
}

// A pool whose address range or serial range (as numbers) meets another pool's is refused, naming
// that pool and where they meet.
TEST_P(ReservationTest, OverlappingPoolsAreRefused) {
  ASSERT_TRUE(log_->createPool({"d", 1300000, 1300099, 1, "0000077000", "0000077099"}).ok);
  struct Case {
    PoolRanges ranges;
    const char* refusal;  // nullptr: made
  };
  const Case cases[] = {
      {{"e", 1300000, 1300099, 1, "0000088000", "0000088099"},
       "pool e overlaps pool d: address 1 1300000..1300099 is in both"},
      {{"f", 1300099, 1300200, 7, "77099", "77200"},
       "pool f overlaps pool d: address 1 1300099..1300099 and "
       "serial number 77099..77099 are in both"},
      {{"g", 1400000, 1400099, 1, "77050", "77150"},
       "pool g overlaps pool d: serial number 77050..77099 is in both"},
      {{"h", 1300100, 1300199, 1, "0000077100", "0000077199"}, nullptr},
  };
  for (const Case& c : cases) {
    const PoolResult created = log_->createPool(c.ranges);
    EXPECT_EQ(created.ok, c.refusal == nullptr) << c.ranges.name;
    EXPECT_EQ(created.message, c.refusal == nullptr ? "" : c.refusal);
  }
  const PoolNames names = log_->listPools();
  EXPECT_EQ(names.names, (std::vector<std::string>{"d", "h"}));
}

TEST_P(ReservationTest, OfOverlappingPoolsMadeAtOnceOneIsMade) {
  constexpr int kStations = 6;
  std::vector<std::unique_ptr<ProgrammingLog>> logs;
  for (int s = 0; s < kStations; ++s) logs.push_back(database_->open());
  std::latch start(kStations);
  std::atomic<int> made = 0;
  std::vector<std::thread> threads;
  for (int s = 0; s < kStations; ++s) {
    threads.emplace_back([&, s] {
      const auto first = static_cast<std::uint32_t>(1000 + s);
      const PoolRanges ranges{"p" + std::to_string(s),     first, first + 100, 1, std::to_string(100 * s + 1),
                              std::to_string(100 * s + 99)};
      start.arrive_and_wait();
      const PoolResult created = logs[s]->createPool(ranges);
      if (created.ok) {
        ++made;
      } else {
        EXPECT_NE(created.message.find("overlaps"), std::string::npos) << created.message;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(log_->listPools().names.size(), 1U);
}

// The records come one at a time in either order, narrowed by kind and pool, and a page at a time
// after the last one seen; the count ignores the page.
TEST_P(ReservationTest, RecordsComeAPageAtATime) {
  constexpr int kRecords = 25;
  for (int i = 0; i < kRecords; ++i) {
    LogRecord record =
        sample("2026-07-01T10:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "Z",
               std::to_string(i), static_cast<std::uint32_t>(i + 1), i % 5 == 0 ? "Read OK!!!" : "x");
    record.kind = i % 5 == 0 ? TransferKind::read : TransferKind::write;
    record.pool = i % 2 == 0 ? "even" : "";
    ASSERT_EQ(log_->record(record), "");
  }
  for (const bool newestFirst : {false, true}) {
    SCOPED_TRACE(newestFirst ? "newest first" : "oldest first");
    LogFilter whole;
    whole.newestFirst = newestFirst;
    const std::vector<LogRecord> all = queryRecords(*log_, whole).records;
    ASSERT_EQ(all.size(), std::size_t{kRecords});
    EXPECT_EQ(all.front().serialNumber, newestFirst ? "24" : "0");
    std::vector<LogRecord> paged;
    LogFilter page = whole;
    page.limit = 7;
    for (;;) {
      const LogQueryResult next = queryRecords(*log_, page);
      ASSERT_TRUE(next.ok) << next.message;
      if (next.records.empty()) break;
      EXPECT_LE(next.records.size(), 7U);
      paged.insert(paged.end(), next.records.begin(), next.records.end());
      page.afterId = next.records.back().id;
    }
    EXPECT_EQ(paged, all);
    EXPECT_EQ(log_->countRecords(page), std::optional<std::uint64_t>(kRecords));
  }
  LogFilter reads;
  reads.kind = TransferKind::read;
  EXPECT_EQ(serials(queryRecords(*log_, reads)), (std::vector<std::string>{"0", "5", "10", "15", "20"}));
  LogFilter evenWrites;
  evenWrites.kind = TransferKind::write;
  evenWrites.pool = "even";
  EXPECT_EQ(log_->countRecords(evenWrites), std::optional<std::uint64_t>(10));
  int visited = 0;
  const LogStatus stopped = log_->forEachRecord({}, [&visited](const LogRecord&) { return ++visited < 3; });
  EXPECT_TRUE(stopped.ok) << stopped.message;
  EXPECT_EQ(visited, 3) << "a visitor that says stop is asked no more";
}

INSTANTIATE_TEST_SUITE_P(Backends, ReservationTest, ::testing::ValuesIn(testing::logBackends()), backendName);

}  // namespace
}  // namespace pager
