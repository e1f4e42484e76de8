#pragma once
// A programming log of a shop's size for the benchmarks to measure against: the records of
// ShopHistory, a million of them for a few years of a line. They join the log through its pending
// file, a batch at a time and each batch in one transaction, as the records a log could not take
// join it at its next open: the fastest way in that the log's interface offers, with the log's own
// migrations and indexes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pager::bench {

// Adds `records` records of a shop's history to the log at `location` (an SQLite file or a
// PostgreSQL URI), which should hold none of them yet: empty when they are in, else why not.
std::string fillShopLog(const std::string& location, std::uint64_t records);

// An SQLite shop log of `records` records in `folder`, made at the first call and kept for later
// runs, and opened once so that it has the log's newest layout: its path, or nothing with `why`. A
// benchmark that writes works on a copy (placeShopLog).
std::optional<std::filesystem::path> cachedShopLog(const std::filesystem::path& folder, std::uint64_t records,
                                                   std::string& why);
// Makes the log at `location` a shop log of `records` records to measure against: an SQLite file a
// copy of the cached one (made in the build's bench/shop-logs at the first run), a server's
// database filled unless it holds that many records already. Empty, or why not.
std::string placeShopLog(const std::string& location, std::uint64_t records);

}  // namespace pager::bench
