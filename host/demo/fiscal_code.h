// The Italian fiscal code (codice fiscale) of a person, from surname, first
// name, sex, birth date and the cadastral code of the birthplace ("Z" codes
// for a foreign country). Homonyms are told apart by the caller.
#ifndef VACCINAZIONI_HOST_DEMO_FISCAL_CODE_H_
#define VACCINAZIONI_HOST_DEMO_FISCAL_CODE_H_

#include <string>
#include <string_view>

#include "demo/calendar.h"

namespace demo {

// The three letters of a surname: its consonants, then its vowels, then "X".
std::string surname_letters(std::string_view surname);

// The three letters of a first name: as a surname's, except that a name of
// four consonants or more gives the first, third and fourth.
std::string name_letters(std::string_view name);

// The check character of the first 15 characters of a code.
char check_character(std::string_view first15);

// sex is 'M' or 'F'; place is a 4-character cadastral code.
std::string fiscal_code(std::string_view surname, std::string_view name, char sex, Date birth,
                        std::string_view place);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_FISCAL_CODE_H_
