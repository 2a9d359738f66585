#include "demo/random.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace demo {

Random Random::fork(std::string_view purpose) {
  // FNV-1a of the purpose, mixed with the next number of this stream.
  std::uint64_t hash = 1469598103934665603ull;
  for (char c : purpose) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return Random(next() ^ hash);
}

std::int64_t Random::between(std::int64_t low, std::int64_t high) {
  if (high <= low)
    return low;
  const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
  if (span == 0)
    return static_cast<std::int64_t>(next());  // the whole 64-bit range
  // Draws above the last whole multiple of span are thrown back, so every value is equally likely.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
  std::uint64_t value = next();
  while (value >= limit)
    value = next();
  return low + static_cast<std::int64_t>(value % span);
}

double Random::unit() {
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

std::size_t Random::weighted(const std::vector<double>& weights) {
  return WeightedTable(weights).draw(*this);
}

WeightedTable::WeightedTable(const std::vector<double>& weights) {
  double total = 0;
  totals_.reserve(weights.size());
  for (double w : weights) {
    total += std::max(w, 0.0);
    totals_.push_back(total);
  }
  if (total <= 0)
    throw std::invalid_argument("WeightedTable: no positive weight");
}

std::size_t WeightedTable::draw(Random& random) const {
  const double target = random.unit() * totals_.back();
  auto it = std::upper_bound(totals_.begin(), totals_.end(), target);
  if (it == totals_.end())
    --it;
  return static_cast<std::size_t>(it - totals_.begin());
}

}  // namespace demo
