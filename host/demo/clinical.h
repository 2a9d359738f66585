// The clinical history of the demo patients: problems with ICD9 codes,
// exemptions, pregnancies and the occupation assessment. A few patients are
// given one plain reason each to be offered a vaccine, so that even a small
// practice shows every reason.
#ifndef VACCINAZIONI_HOST_DEMO_CLINICAL_H_
#define VACCINAZIONI_HOST_DEMO_CLINICAL_H_

#include <vector>

#include "demo/practice.h"
#include "demo/random.h"

namespace demo {

// Appends the problems, exemptions and assessments of every patient to the
// practice and returns what the vaccination campaigns need of them, one entry per patient.
std::vector<PatientTraits> add_clinical_history(Random& random, Practice& practice);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_CLINICAL_H_
