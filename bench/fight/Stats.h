// Order statistics of frame times.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace fight_bench {

// The q-quantile (0..1) of the values, by the nearest rank; 0 for none.
inline double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  const size_t rank = std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
  return values[rank];
}

inline double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }
inline double P99(const std::vector<double>& values) { return Quantile(values, 0.99); }

}  // namespace fight_bench
