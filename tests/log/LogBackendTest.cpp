// What every kind of programming log does alike, each against a fresh database of its own: records
// kept whole and found by the filters, and identity pools made, shown and handed out, from one
// log object and from several at once.

#include "LogBackendTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "support/HoldersOf.h"

namespace pager {
namespace {

TEST_P(LogBackendTest, ARecordComesBackWholeToAnotherLogObject) {
  LogRecord write = sample("2026-03-01T10:00:00Z", "0000000101", 1005);
  write.address = {1005, 2, 3, 4, 5, 6, 7, 2097151};
  write.source = std::string("odd\tname\n\\\xff.sav", 15);
  write.backup = std::string(kBlankPagerBackup);
  write.pool = "order-7";
  write.headerBegun = true;
  write.outcome = "Write Error!!!";
  LogRecord read =
      sample("2026-03-01T10:00:01Z", "", 0, "USB device error,Please reinsert the USB decive !!!");
  read.kind = TransferKind::read;
  read.port = "";
  read.imageSha256 = "";
  read.source = "";
  ASSERT_EQ(log_->record(write), "");
  ASSERT_EQ(log_->record(read), "");
  const LogQueryResult result = queryRecords(*database_->open(), {});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(unnumbered(result.records), (std::vector<LogRecord>{write, read}));
  ASSERT_EQ(result.records.size(), 2U);
  EXPECT_GT(result.records[0].id, 0);
  EXPECT_GT(result.records[1].id, result.records[0].id);
}

// A test page sent after a WRITE.
LogRecord pageSample(const std::string& time, const std::string& serial, std::uint32_t address1) {
  LogRecord page = sample(time, serial, address1,
                          "test page sent to address 50 (A) at 1200 bit/s, normal polarity: p.wav");
  page.kind = TransferKind::page;
  page.imageSha256 = "";
  return page;
}

TEST_P(LogBackendTest, QueriesFilterByTimeSerialAddressKindAndOutcome) {
  ProgrammingLog& log = *log_;
  for (const LogRecord& record :
       {sample("2026-01-01T08:00:00Z", "A01", 10), sample("2026-01-02T08:00:00Z", "B12", 20),
        sample("2026-01-02T09:30:00Z", "C23", 30, "Write Error!!!"),
        sample("2026-01-03T08:00:00Z", "A01", 40, "Read OK!!!"),
        pageSample("2026-01-03T09:00:00Z", "P", 50)}) {
    ASSERT_EQ(log.record(record), "");
  }
  struct Case {
    const char* name;
    void (*narrow)(LogFilter&);
    std::vector<std::string> serials;
  };
  const Case cases[] = {
      {"everything, oldest first", [](LogFilter&) {}, {"A01", "B12", "C23", "A01", "P"}},
      {"since", [](LogFilter& f) { f.since = "2026-01-02T08:00:00Z"; }, {"B12", "C23", "A01", "P"}},
      {"until", [](LogFilter& f) { f.until = "2026-01-02T08:00:00Z"; }, {"A01", "B12"}},
      {"serial", [](LogFilter& f) { f.serialNumber = "A01"; }, {"A01", "A01"}},
      {"serial, whole", [](LogFilter& f) { f.serialNumber = "A0"; }, {}},
      {"a part of the serial", [](LogFilter& f) { f.serialPart = "1"; }, {"A01", "B12", "A01"}},
      {"a part with a wildcard of SQL", [](LogFilter& f) { f.serialPart = "%"; }, {}},
      {"address 1", [](LogFilter& f) { f.address = 30; }, {"C23"}},
      {"address 8 of every one", [](LogFilter& f) { f.address = 77; }, {"A01", "B12", "C23", "A01", "P"}},
      {"ok, never a test page", [](LogFilter& f) { f.ok = true; }, {"A01", "B12", "A01"}},
      {"failed, never a test page", [](LogFilter& f) { f.ok = false; }, {"C23"}},
      {"test pages", [](LogFilter& f) { f.kind = TransferKind::page; }, {"P"}},
      {"WRITEs", [](LogFilter& f) { f.kind = TransferKind::write; }, {"A01", "B12", "C23", "A01"}},
      {"together",
       [](LogFilter& f) {
         f.since = "2026-01-02T00:00:00Z";
         f.serialNumber = "A01";
         f.ok = true;
       },
       {"A01"}},
  };
  for (const Case& c : cases) {
    LogFilter filter;
    c.narrow(filter);
    const LogQueryResult result = queryRecords(log, filter);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(serials(result), c.serials) << c.name;
  }
}

// A page proves nothing about who holds an identity: only WRITEs do.
TEST_P(LogBackendTest, ATestPageComesBackWholeAndHoldsNoIdentity) {
  const LogRecord page = pageSample("2026-03-01T10:00:00Z", "0000000101", 1005);
  ASSERT_EQ(log_->record(page), "");
  const LogQueryResult result = queryRecords(*database_->open(), {});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(unnumbered(result.records), std::vector<LogRecord>{page});
  const testing::HolderList holders = testing::holdersOf(*log_, {1005, "0000000101"});
  ASSERT_TRUE(holders.ok) << holders.message;
  EXPECT_TRUE(holders.holders.empty());
}

TEST_P(LogBackendTest, APoolIsMadeOnceAndOnlyOfGoodRanges) {
  ASSERT_NO_FATAL_FAILURE(createOrder());
  const PoolResult again = log_->createPool(orderRanges());
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, "a pool named order-7 exists already");
  // The name, the addresses and the step are wrong but the serial numbers are good, so the message
  // has three lines, joined by newlines.
  const PoolRanges bad{"order 8", 1000, 900, 0, "0000000100", "0000000109"};
  const PoolResult refused = log_->createPool(bad);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message,
            "pool name \"order 8\": expected 1 to 64 letters, digits, '-', '_' or '.'\n"
            "--address: 1000..900 runs backwards\n--address-step: 0 is below 1");
  // Neither refusal may leave a trace: one pool is listed, with its first ranges and all ten
  // identities free.
  const PoolNames names = log_->listPools();
  ASSERT_TRUE(names.ok) << names.message;
  EXPECT_EQ(names.names, std::vector<std::string>{"order-7"});
  const PoolReport shown = report();
  EXPECT_EQ(shown.ranges, orderRanges());
  EXPECT_EQ(shown.size, 10U);
  EXPECT_EQ(shown.free, 10U);
}

TEST_P(LogBackendTest, PoolsAreListedByName) {
  std::uint32_t block = 0;
  for (const char* name : {"line-b", "line-a", "Line-c", "line-a.2"})
    ASSERT_TRUE(log_->createPool(orderRanges(name, block++)).ok) << name;
  const PoolNames names = log_->listPools();
  ASSERT_TRUE(names.ok) << names.message;
  EXPECT_EQ(names.names, (std::vector<std::string>{"Line-c", "line-a", "line-a.2", "line-b"}));
}

TEST_P(LogBackendTest, IdentitiesAreTakenInOrder) {
  ASSERT_NO_FATAL_FAILURE(createOrder());
  for (std::uint64_t index = 0; index < 3; ++index) {
    const TakeResult taken = log_->takeIdentity("order-7", kStation);
    ASSERT_EQ(taken.outcome, TakeResult::Outcome::taken) << taken.message;
    EXPECT_EQ(taken.identity, poolIdentity(orderRanges(), index));
  }
  EXPECT_EQ(poolIdentity(orderRanges(), 2), (PoolIdentity{{1010, "0000000102"}, 2}));
}

// A WRITE that failed before its header page began left the pager without the identity: the next
// pager gets it, before any identity never taken.
TEST_P(LogBackendTest, AFailedWriteGivesItsIdentityBackForTheNextTake) {
  ASSERT_NO_FATAL_FAILURE(createOrder());
  EXPECT_EQ(take(), 0U);
  EXPECT_EQ(take(), 1U);
  EXPECT_EQ(take(), 2U);
  // Index 2 is given back before index 0, yet 0 is taken first: the lowest index wins, not the one
  // that has waited longest.
  ASSERT_NO_FATAL_FAILURE(finish(2, "Write Error!!!"));
  // The outcome says half-written, but `headerBegun` is false, and it is the flag that decides:
  // the identity is given back and not spoiled.
  ASSERT_NO_FATAL_FAILURE(finish(0, "interrupted: the pager is half-written"));
  // Seven never taken and two given back.
  EXPECT_EQ(report().free, 9U);
  EXPECT_EQ(take(), 0U) << "the lowest given back";
  EXPECT_EQ(take(), 2U);
  EXPECT_EQ(take(), 3U);
}

// A WRITE that verified keeps its identity; one that failed after its header page began spoils it,
// as the pager may hold it. Either way nobody else gets it, and a later record of it (sent twice,
// say) changes nothing.
TEST_P(LogBackendTest, AFinishedIdentityStaysAsItsFirstRecordLeftIt) {
  struct Case {
    const char* pool;
    const char* outcome;
    bool headerBegun;
    std::uint64_t written, spoiled;
  };
  const Case cases[] = {
      {"verified", "Write OK!!!", false, 1, 0},
      {"verified-though-the-header-began", "Write OK!!!", true, 1, 0},
      {"failed", "Write Error!!!", true, 0, 1},
      {"interrupted", "interrupted: the pager is half-written", true, 0, 1},
  };
  std::uint32_t block = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pool);
    ASSERT_TRUE(log_->createPool(orderRanges(c.pool, ++block)).ok);
    EXPECT_EQ(take(c.pool), 0U);
    ASSERT_NO_FATAL_FAILURE(finish(0, c.outcome, c.headerBegun, c.pool, block));
    EXPECT_EQ(take(c.pool), 1U);
    for (const char* later : {"Write OK!!!", "Write Error!!!"})
      ASSERT_NO_FATAL_FAILURE(finish(0, later, false, c.pool, block));
    EXPECT_EQ(take(c.pool), 2U);
    const PoolReport shown = report(c.pool);
    EXPECT_EQ(shown.written, c.written);
    EXPECT_EQ(shown.spoiled, c.spoiled);
    EXPECT_EQ(shown.taken, 2U);
    EXPECT_EQ(shown.free, 7U);
  }
}

// A pool used up hands out nothing more, until a failed WRITE gives an identity back.
TEST_P(LogBackendTest, APoolUsedUpSaysSo) {
  // Two addresses against 93 serial numbers make a pool of two. Its index 1 is address 1001 with
  // serial number "8", the identity the failed record below gives back.
  ASSERT_TRUE(log_->createPool({"order-7", 1000, 1001, 1, "7", "99"}).ok);
  EXPECT_EQ(take(), 0U);
  EXPECT_EQ(take(), 1U);
  const TakeResult none = log_->takeIdentity("order-7", kStation);
  EXPECT_EQ(none.outcome, TakeResult::Outcome::usedUp);
  EXPECT_EQ(none.message, "pool order-7 is used up: its 2 identities are taken");
  LogRecord failed = sample("2026-05-01T10:00:00Z", "8", 1001, "Write Error!!!");
  failed.pool = "order-7";
  ASSERT_EQ(log_->record(failed), "");
  EXPECT_EQ(take(), 1U);
}

TEST_P(LogBackendTest, APoolNotMadeIsSaid) {
  ASSERT_NO_FATAL_FAILURE(createOrder());
  const TakeResult taken = log_->takeIdentity("order-8", kStation);
  EXPECT_EQ(taken.outcome, TakeResult::Outcome::noPool);
  EXPECT_EQ(taken.message, "no pool named order-8");
  const PoolReport shown = log_->showPool("order-8");
  EXPECT_FALSE(shown.ok);
  EXPECT_EQ(shown.message, "no pool named order-8");
  // A record of a pool the log does not know is kept, and changes no pool.
  LogRecord record = sample("2026-05-01T10:00:00Z", "0000000100", 1000, "Write OK!!!");
  record.pool = "order-8";
  EXPECT_EQ(log_->record(record), "");
  EXPECT_EQ(queryRecords(*log_, {}).records.size(), 1U);
  EXPECT_EQ(report().written, 0U);
}

// What a pool's report counts, and the identities taken that no record has finished yet (a
// station that stopped), oldest first with who took them.
TEST_P(LogBackendTest, ShowPoolCountsEachStateAndListsTheUnfinished) {
  ASSERT_NO_FATAL_FAILURE(createOrder());
  const std::vector<std::string> stations{"bench-1 1-1", "bench-2 1-1", "bench-2 1-2", "bench-3 2-1",
                                          "bench-3 2-2"};
  // The stations take the indexes 0 to 4 in turn, so a station's place in the list is also the
  // index it took.
  for (const std::string& station : stations)
    ASSERT_EQ(log_->takeIdentity("order-7", station).outcome, TakeResult::Outcome::taken);
  // Index 0 ends written, 2 spoiled and 4 given back, while 1 and 3 stay taken. Free are the five
  // never taken and the one given back, six in all.
  ASSERT_NO_FATAL_FAILURE(finish(0, "Write OK!!!"));
  ASSERT_NO_FATAL_FAILURE(finish(2, "Write Error!!!", true));
  ASSERT_NO_FATAL_FAILURE(finish(4, "Write Error!!!"));
  const PoolReport shown = report();
  EXPECT_EQ(shown.size, 10U);
  EXPECT_EQ(shown.written, 1U);
  EXPECT_EQ(shown.spoiled, 1U);
  EXPECT_EQ(shown.taken, 2U);
  EXPECT_EQ(shown.free, 6U);
  ASSERT_EQ(shown.unfinished.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::uint64_t index = i == 0 ? 1 : 3;
    EXPECT_EQ(shown.unfinished[i].identity, poolIdentity(orderRanges(), index));
    EXPECT_EQ(shown.unfinished[i].state, IdentityState::taken);
    EXPECT_EQ(shown.unfinished[i].station, stations[index]);
    // The log sets the time of a take itself, so only its form can be checked. The first 19
    // characters are the date and the time to the second, without what follows.
    EXPECT_TRUE(logTimeBound(shown.unfinished[i].time.substr(0, 19), false)) << shown.unfinished[i].time;
  }
  ASSERT_EQ(shown.spoiledEntries.size(), 1U);
  EXPECT_EQ(shown.spoiledEntries[0].identity, poolIdentity(orderRanges(), 2));
  EXPECT_EQ(shown.spoiledEntries[0].state, IdentityState::spoiled);
  EXPECT_EQ(shown.spoiledEntries[0].station, stations[2]);
  // The record of index 2 carries this time, so a spoiled entry shows the time of the WRITE that
  // spoiled it, while its station is still the one that took it.
  EXPECT_EQ(shown.spoiledEntries[0].time, "2026-05-03T10:00:00Z") << "when it was spoiled";
}

// Several stations taking from one pool at once, each with its own log object: every identity
// goes to one taker only, and none is skipped.
TEST_P(LogBackendTest, TakersAtOnceGetDistinctIdentitiesWithNoneSkipped) {
  constexpr int kTakers = 8;
  constexpr int kEach = 50;
  // The pool has 1000 identities and the takers ask for 8 * 50 = 400, so it cannot run out during
  // the test.
  ASSERT_TRUE(log_->createPool({"order-7", 1, 1000, 1, "0000000001", "0000001000"}).ok);
  std::vector<std::unique_ptr<ProgrammingLog>> logs;
  // Each thread uses a log object of its own, opened before the threads start, so the takes meet
  // only in the database.
  for (int t = 0; t < kTakers; ++t) logs.push_back(database_->open());
  // Sized before the threads start, so that no element moves. Each thread appends to its own
  // element only, which needs no lock.
  std::vector<std::vector<std::uint64_t>> taken(kTakers);
  std::vector<std::thread> threads;
  for (int t = 0; t < kTakers; ++t) {
    // `t` is captured by value, as the loop changes it while the threads run; the rest is by
    // reference and outlives them because they are joined below.
    threads.emplace_back([&, t] {
      const std::string station = "bench-" + std::to_string(t);
      for (int i = 0; i < kEach; ++i) {
        const TakeResult result = logs[t]->takeIdentity("order-7", station);
        EXPECT_EQ(result.outcome, TakeResult::Outcome::taken) << result.message;
        taken[t].push_back(result.identity.index);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::uint64_t> all;
  for (const std::vector<std::uint64_t>& some : taken) all.insert(some.begin(), some.end());
  // The two checks work together: 400 different indexes counted from 0, the highest of them 399,
  // leave no room for a gap or for one handed out twice.
  EXPECT_EQ(all.size(), std::size_t{kTakers * kEach}) << "an identity went to two takers";
  EXPECT_EQ(*all.rbegin(), std::uint64_t{kTakers * kEach - 1}) << "an identity was skipped";
  EXPECT_EQ(report().taken, std::uint64_t{kTakers * kEach});
}

INSTANTIATE_TEST_SUITE_P(Backends, LogBackendTest, ::testing::ValuesIn(testing::logBackends()), backendName);

}  // namespace
}  // namespace pager
