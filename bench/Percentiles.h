#pragma once
// What the benchmarks say of many timed calls: the median and the 99th percentile.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pager::bench {

struct Percentiles {
  double median = 0;
  double p99 = 0;
  std::size_t count = 0;
};

inline Percentiles percentiles(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const auto at = [&](double p) {
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
  };
  return {at(0.50), at(0.99), values.size()};
}

}  // namespace pager::bench
