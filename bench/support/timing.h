// The clock of the benchmarks and the summaries of their repeated measures.
#ifndef VACCINAZIONI_BENCH_SUPPORT_TIMING_H_
#define VACCINAZIONI_BENCH_SUPPORT_TIMING_H_

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_support {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The middle value; of an even count, the upper of the two middle ones.
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bench_support

#endif  // VACCINAZIONI_BENCH_SUPPORT_TIMING_H_
