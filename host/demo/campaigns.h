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

// The places of execution beyond the campaigns' own (the surgery, the
// patient's home, now and then a care home): a care home for some more of
// the oldest, and about one performed record in a hundred not performed
// ('0', or '4' as older records have it) or performed elsewhere ('5').
// Drawn from a stream of its own, so the rest of the practice stays as it is.
void vary_places(Random& random, Practice& practice);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_CAMPAIGNS_H_
