#pragma once
// The records a shop's line leaves over a few years, one after the other, the same every run: orders
// of tens to hundreds of pagers written on six stations of four programmers each, from a manifest or
// from one image with increments, on weekdays from 07:00 to 17:00 UTC. Every pager written gets an
// identity of its own, in the order written (shopIdentity); a WRITE lost to the USB link is tried
// again with the same identity, one that failed after its header page began leaves it spoiled for
// good, a few pagers are read back to be checked, and a few come back for repair, are read and
// written again with the identity they hold.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "image/Identity.h"
#include "log/ProgrammingLog.h"

namespace pager::bench {

// The identity of the `index`-th pager a shop's line gave one: address 1 from 1,000,000 and serial
// numbers from 1000000000. The pagers of kShopRecords records stay below address 1 2,000,000, where
// the group addresses (address 2) of the shop's orders begin.
Identity shopIdentity(std::uint64_t index);
inline constexpr std::uint64_t kShopRecords = 1000000;
// The `index`-th of the identities no shop log holds, for a benchmark to reserve: address 1 from
// 100,000 and serial numbers from 5000000000, kFreeIdentities of them. (pool_bench takes its pools
// from address 1 600,000 on.)
inline constexpr std::uint32_t kFreeIdentities = 500000;
Identity freeIdentity(std::uint32_t index);

class ShopHistory {
 public:
  ShopHistory();
  // The next record, a little later than the one before.
  LogRecord next();

 private:
  struct Order {
    int number = 0;
    bool manifest = false;  // its rows each give a pager its texts, so each image is its own
    int pagers = 0;
    int row = 0;  // the pagers begun so far
    int station = 0;
    std::uint32_t groupAddress = 0;  // address 2 of every pager of the order, or 0 for none
  };

  void startOrder();
  void advanceTime();
  // The next pager of the order, as the records of its WRITE (and its READ, its retry) go.
  void planPager();
  LogRecord stamped(TransferKind kind, std::string_view outcome, const Identity& identity) const;
  std::string imageHash() const;

  std::mt19937_64 random_;
  std::int64_t time_;  // seconds since 1970, UTC
  Order order_;
  int orders_ = 0;
  std::uint64_t pagersWritten_ = 0;     // identities handed out, spoiled ones among them
  std::vector<std::uint64_t> spoiled_;  // their indexes, rising
  std::vector<LogRecord> planned_;      // the records still to come of the pager under way, last first
};

}  // namespace pager::bench
