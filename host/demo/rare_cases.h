// The rare records of a real practice, a few of each, all among the
// titolare's patients in the latest campaign, where a full extraction meets
// them:
//   - a refusal mark typed in lower case ("x"), which marks no refusal;
//   - supplier flags written "si", "1" or "true" instead of "S";
//   - a vaccination on the very day the patient left the doctor's care;
//   - patients aged 65 and over with a pneumococcal or meningococcal
//     vaccination and a host category other than "A01";
//   - patients whose birth date the host does not hold;
//   - texts longer than the program's table fields (surname, e-mail,
//     address, note);
//   - professionals without a login whose ids are not 7 characters long.
#ifndef VACCINAZIONI_HOST_DEMO_RARE_CASES_H_
#define VACCINAZIONI_HOST_DEMO_RARE_CASES_H_

#include "demo/practice.h"
#include "demo/random.h"

namespace demo {

// Changes a few records and adds a few (without ids), after the campaigns.
void add_rare_cases(Random& random, Practice& practice);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_RARE_CASES_H_
