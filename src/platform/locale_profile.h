// The system locale the program formats dates and currency with. The program
// runs with an Italian profile; tests may install another one.
#ifndef VACCINAZIONI_PLATFORM_LOCALE_PROFILE_H_
#define VACCINAZIONI_PLATFORM_LOCALE_PROFILE_H_

#include <string>

namespace platform {

struct LocaleProfile {
  std::string short_date_format = "dd/MM/yyyy";
  std::string short_time_format = "HH:mm";
  char date_separator = '/';
  char time_separator = ':';
  std::string currency_symbol = "\u20AC";  // UTF-8, like every text of the program
  int positive_currency_format = 2;        // symbol, two blanks, number
  int negative_currency_format = 9;        // minus, symbol, blank, number
  char list_separator = ';';
  char decimal_separator = ',';
  char thousand_separator = '.';
};

// The profile in force.
const LocaleProfile& locale_profile();

// Replaces the profile in force (tests use it); returns the previous one.
LocaleProfile set_locale_profile(const LocaleProfile& profile);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_LOCALE_PROFILE_H_
