// The Italian municipalities of comuni.csv (ISTAT data): the dictionary of the
// host, the birthplaces of fiscal codes and the addresses of the patients.
#ifndef VACCINAZIONI_HOST_DEMO_MUNICIPALITIES_H_
#define VACCINAZIONI_HOST_DEMO_MUNICIPALITIES_H_

#include <string>
#include <vector>

namespace demo {

struct Municipality {
  std::string istat;      // ISTAT code, 6 digits
  std::string name;       // as ISTAT writes it
  std::string region;     // health-service region code, 3 digits ("130" Abruzzo)
  std::string province;   // province abbreviation, 2 letters
  std::string cap;        // one postal code
  std::string cadastral;  // cadastral code, 4 characters
  long population = 0;
};

// Reads the ";"-separated file with its header line. Throws std::runtime_error
// when the file cannot be read or a line lacks a field.
std::vector<Municipality> load_municipalities(const std::string& path);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_MUNICIPALITIES_H_
