// One small practice that tells the filters of the host apart. Doctor
// "rossi" (password "segreta", id U000001, region 130) and doctor "bianchi"
// (U000002); today is 2016-01-15 for the server; the period of the
// vaccination filters is 2015-09-01 to 2016-01-31.
#ifndef VACCINAZIONI_TESTS_HOST_PRACTICE_H_
#define VACCINAZIONI_TESTS_HOST_PRACTICE_H_

#include "host/host_fixture.h"

namespace practice {

inline constexpr const char* kLogin = "rossi";
inline constexpr const char* kPassword = "segreta";
inline constexpr const char* kUserId = "U000001";
inline constexpr const char* kOtherDoctor = "U000002";

// Patients of U000001, by id:
//   P01 Verdi Anna      in care, convention "S"; vaccinations on the first and the
//                       last day of the period (the second by U000002), exemptions
//                       expired / open / expiring today, problems active / closed,
//                       occupation "[12] Insegnante"
//   P02 Abate Bruno     convention "s"; vaccinations the day before and after the period
//   P03 Abate Aldo      a planned vaccination and a refusal ("X") in the period
//   P04 Neri Nino       revoked 2016-02-01, the day after the period
//   P05 Gialli Gino     revoked 2016-01-31
//   P06 Morti Mario     died 2015-12-01
//   P07 Privati Pia     convention "P"
//   P08 Nuovi Nadia     chose the doctor on 2016-02-10
// Patient of U000002:
//   P09 Altri Alba      vaccinated by U000001 in the period
void fill(host_fixture::HostDatabase& db);

}  // namespace practice

#endif  // VACCINAZIONI_TESTS_HOST_PRACTICE_H_
