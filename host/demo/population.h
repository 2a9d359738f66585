// The people of the demo practice: its staff and its patients, with names,
// fiscal codes, addresses and the dates of their care.
#ifndef VACCINAZIONI_HOST_DEMO_POPULATION_H_
#define VACCINAZIONI_HOST_DEMO_POPULATION_H_

#include <set>
#include <string>
#include <vector>

#include "demo/municipalities.h"
#include "demo/practice.h"
#include "demo/random.h"

namespace demo {

// The municipalities to draw from, weighted by population.
class Places {
 public:
  Places(const std::vector<Municipality>& all, const std::string& region);
  const Municipality& in_region(Random& random) const;
  const Municipality& in_italy(Random& random) const;

 private:
  const std::vector<Municipality>& all_;
  std::vector<std::size_t> region_;
  WeightedTable region_weights_;
  WeightedTable italy_weights_;
};

inline constexpr const char* kRegion = "130";

std::vector<StaffMember> make_staff(Random& random, const Places& places,
                                    std::set<std::string>& fiscal_codes);

std::vector<Patient> make_patients(Random& random, const Places& places,
                                   const PracticeOptions& options,
                                   const std::vector<StaffMember>& staff,
                                   std::set<std::string>& fiscal_codes);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_POPULATION_H_
