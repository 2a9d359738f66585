// The vaccinations of the demo practice: three campaigns up to the reference
// date, of every kind the program selects by and of vaccines of no such kind,
// with refusals and planned records.
#ifndef VACCINAZIONI_HOST_DEMO_CAMPAIGNS_H_
#define VACCINAZIONI_HOST_DEMO_CAMPAIGNS_H_

#include <vector>

#include "demo/practice.h"
#include "demo/random.h"

namespace demo {

// Appends the vaccination records of every campaign to the practice (without ids).
void add_vaccinations(Random& random, Practice& practice, const std::vector<PatientTraits>& traits);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_CAMPAIGNS_H_
