#pragma once
// The fixture of the tests that every kind of programming log passes alike: a fresh database of
// the backend under test, a log object on it, and a pool to take identities from.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SampleRecords.h"
#include "support/LogBackends.h"
#include "support/StateFolder.h"

namespace pager {

inline constexpr const char* kStation = "bench-2 1-1";

class LogBackendTest : public testing::StateFolder,
                       public ::testing::WithParamInterface<testing::LogBackend> {
 protected:
  void SetUp() override {
    StateFolder::SetUp();
    std::string skipped;
    database_ = GetParam().fresh(folder(), skipped);
    if (!database_) GTEST_SKIP() << skipped;
    log_ = database_->open();
    ASSERT_EQ(log_->openProblem(), "");
  }
  void TearDown() override {
    log_.reset();
    database_.reset();
    StateFolder::TearDown();
  }

  // A pool of ten: addresses 1000 to 1045 by 5, serial numbers 0000000100 to 0000000109; each
  // further `block` 1000 addresses and 1000 serial numbers on, apart from the others.
  static PoolRanges orderRanges(std::string name = "order-7", std::uint32_t block = 0) {
    const auto serial = [block](std::uint32_t last) {
      const std::string digits = std::to_string(1000 * block + last);
      return std::string(10 - digits.size(), '0') + digits;
    };
    return {std::move(name), 1000 * (block + 1), 1000 * (block + 1) + 45, 5, serial(100), serial(109)};
  }
  void createOrder() {
    const PoolResult created = log_->createPool(orderRanges());
    ASSERT_TRUE(created.ok) << created.message;
  }
  // The index of the identity taken next from `pool`.
  std::uint64_t take(const std::string& pool = "order-7") {
    const TakeResult taken = log_->takeIdentity(pool, kStation);
    EXPECT_EQ(taken.outcome, TakeResult::Outcome::taken) << taken.message;
    return taken.identity.index;
  }
  // Records the WRITE of the identity `index` of `pool` (made of orderRanges), ended with `outcome`.
  void finish(std::uint64_t index, const char* outcome, bool headerBegun = false,
              const std::string& pool = "order-7", std::uint32_t block = 0) {
    const PoolIdentity identity = poolIdentity(orderRanges(pool, block), index);
    LogRecord record = sample("2026-05-0" + std::to_string(1 + index % 9) + "T10:00:00Z",
                              identity.serialNumber, identity.address1, outcome);
    record.pool = pool;
    record.headerBegun = headerBegun;
    ASSERT_EQ(log_->record(record), "");
  }
  PoolReport report(const std::string& pool = "order-7") {
    PoolReport shown = log_->showPool(pool);
    EXPECT_TRUE(shown.ok) << shown.message;
    return shown;
  }

  std::unique_ptr<testing::LogDatabase> database_;
  std::unique_ptr<ProgrammingLog> log_;
};

// Names each backend's instance of a suite: ".../Sqlite", ".../Postgres".
inline std::string backendName(const ::testing::TestParamInfo<testing::LogBackend>& info) {
  return info.param.name;
}

}  // namespace pager
