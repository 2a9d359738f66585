// Names of people and places for the demo practice.
#ifndef VACCINAZIONI_HOST_DEMO_NAMES_H_
#define VACCINAZIONI_HOST_DEMO_NAMES_H_

#include <string>
#include <vector>

namespace demo {

// First names by sex, for people born before 1960 and after; the caller blends them.
const std::vector<std::string>& older_first_names(char sex);
const std::vector<std::string>& younger_first_names(char sex);

// Italian surnames, common ones and those of Abruzzo.
const std::vector<std::string>& surnames();

// A foreign country of birth: its cadastral "Z" code and names of its people.
struct ForeignOrigin {
  std::string code;
  std::vector<std::string> surnames;
  std::vector<std::string> male_names;
  std::vector<std::string> female_names;
};
const std::vector<ForeignOrigin>& foreign_origins();

// Streets and squares, without the house number.
const std::vector<std::string>& streets();

const std::vector<std::string>& mail_domains();

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_NAMES_H_
