/*
 * Builds the Italian fiscal code: three letters from the surname, three from the name, two year
 * digits, a month letter, the day (plus 40 for women), the place and a check character.
 * plain_letters reduces each name to upper-case ASCII letters, and split sorts these into
 * consonants and vowels for surname_letters and name_letters. check_character sums the values of
 * the first 15 characters and turns the sum modulo 26 into a letter.
 */
#include "demo/fiscal_code.h"

#include <cstdio>

namespace demo {
namespace {

// Upper-case ASCII letters of a UTF-8 name; accented Latin letters count as
// their plain letter, anything else (blanks, apostrophes) is dropped.
std::string plain_letters(std::string_view text) {
  static const std::string_view kAccented[][2] = {
      {"à", "A"}, {"á", "A"}, {"â", "A"}, {"ä", "A"}, {"À", "A"}, {"Á", "A"}, {"è", "E"},
      {"é", "E"}, {"ê", "E"}, {"ë", "E"}, {"È", "E"}, {"É", "E"}, {"ì", "I"}, {"í", "I"},
      {"î", "I"}, {"ï", "I"}, {"Ì", "I"}, {"Í", "I"}, {"ò", "O"}, {"ó", "O"}, {"ô", "O"},
      {"ö", "O"}, {"Ò", "O"}, {"Ó", "O"}, {"ù", "U"}, {"ú", "U"}, {"û", "U"}, {"ü", "U"},
      {"Ù", "U"}, {"Ú", "U"}, {"ç", "C"}, {"Ç", "C"}, {"ñ", "N"}, {"Ñ", "N"}};
  std::string letters;
  // Advances by one byte for an ASCII letter, by the length of the matched sequence for an
  // accented letter, and by one byte otherwise, so an unlisted multi-byte character is dropped
  // byte by byte.
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
      letters += c;
      ++i;
      continue;
    }
    bool matched = false;
    for (const auto& pair : kAccented) {
      if (text.substr(i, pair[0].size()) == pair[0]) {
        letters += pair[1];
        i += pair[0].size();
        matched = true;
        break;
      }
    }
    if (!matched)
      ++i;
  }
  return letters;
}

bool is_vowel(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

void split(std::string_view text, std::string& consonants, std::string& vowels) {
  for (char c : plain_letters(text))
    (is_vowel(c) ? vowels : consonants) += c;
}

std::string three_of(std::string letters) {
  // Pads short input with X: a surname such as "Fo" gives "FOX".
  letters += "XXX";
  return letters.substr(0, 3);
}

// Values of a character in an odd (1st, 3rd, ...) position; digits count as A..J.
const int kOddValues[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                            20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

int index_of(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  // Any other character counts as 0, like "A" or "0".
  return 0;
}

}  // namespace

std::string surname_letters(std::string_view surname) {
  std::string consonants, vowels;
  split(surname, consonants, vowels);
  // Consonants first, then vowels: "Rossi" gives "RSS".
  return three_of(consonants + vowels);
}

std::string name_letters(std::string_view name) {
  std::string consonants, vowels;
  split(name, consonants, vowels);
  // With four or more consonants the second is skipped: "Gianfranco" (G N F R N C) gives "GFR",
  // while "Mario" has two and gives "MRA".
  if (consonants.size() >= 4)
    return {consonants[0], consonants[2], consonants[3]};
  return three_of(consonants + vowels);
}

char check_character(std::string_view first15) {
  int sum = 0;
  for (std::size_t i = 0; i < first15.size() && i < 15; ++i) {
    const int value = index_of(first15[i]);
    sum += (i % 2 == 0) ? kOddValues[value] : value;  // position i+1 is odd when i is even
  }
  // For example, a sum of 27 gives 'B'.
  return static_cast<char>('A' + sum % 26);
}

std::string fiscal_code(std::string_view surname, std::string_view name, char sex, Date birth,
                        std::string_view place) {
  static const char kMonths[] = "ABCDEHLMPRST";
  // A woman born on the 5th gets 45.
  const int day = day_of(birth) + (sex == 'F' ? 40 : 0);
  char middle[8];
  // Year, month letter and day make five characters, which with the terminator fit in middle.
  std::snprintf(middle, sizeof middle, "%02d%c%02d", year_of(birth) % 100,
                kMonths[month_of(birth) - 1], day);
  std::string code = surname_letters(surname) + name_letters(name) + middle + std::string(place);
  // The check character is computed on the code built so far and then appended as its last
  // character.
  code += check_character(code);
  return code;
}

}  // namespace demo
