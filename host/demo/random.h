// The one source of chance of the demo practice. The same seed gives the same
// practice on every machine: std::mt19937_64 is fully specified, while the
// standard distributions are not, so the few draws we need are written here.
#ifndef VACCINAZIONI_HOST_DEMO_RANDOM_H_
#define VACCINAZIONI_HOST_DEMO_RANDOM_H_

#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace demo {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  // An independent stream for one part of the practice, so that a change in
  // one part does not reshuffle the others.
  Random fork(std::string_view purpose);

  std::uint64_t next() { return engine_(); }

  // An integer in [low, high], both included; low <= high.
  std::int64_t between(std::int64_t low, std::int64_t high);
  int between(int low, int high) {
    return static_cast<int>(between(std::int64_t{low}, std::int64_t{high}));
  }

  // A real number in [0, 1).
  double unit();
  bool chance(double probability) { return unit() < probability; }

  // An index drawn in proportion to the weights (at least one positive).
  std::size_t weighted(const std::vector<double>& weights);

  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(
        between(std::int64_t{0}, std::int64_t(items.size()) - 1))];
  }

  // Puts the items in a random order.
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) {
      auto j = static_cast<std::size_t>(between(std::int64_t{0}, std::int64_t(i) - 1));
      std::swap(items[i - 1], items[j]);
    }
  }

 private:
  std::mt19937_64 engine_;
};

// Many draws from one fixed set of weights, by bisection of the running totals.
class WeightedTable {
 public:
  explicit WeightedTable(const std::vector<double>& weights);
  std::size_t draw(Random& random) const;
  std::size_t size() const { return totals_.size(); }

 private:
  std::vector<double> totals_;
};

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_RANDOM_H_
