// The order of the host's "alfabetico" patient list: names compared as a
// telephone directory compares them, without regard to letter case or to
// accents, so "Èrcoli" sorts among the names in E and "de Santis" beside
// "De Santis".
//
// Each text is folded before it is compared: ASCII letters to upper case,
// the accented Latin letters (U+00C0 to U+017F) to their base letters in
// upper case ("È" and "è" to "E", "Æ" to "AE", "ß" to "SS"); every other
// character stays as it is. Folded texts compare by their bytes.
#ifndef VACCINAZIONI_HOST_ALPHABETICAL_ORDER_H_
#define VACCINAZIONI_HOST_ALPHABETICAL_ORDER_H_

#include <string>
#include <string_view>

struct sqlite3;

namespace host {

// The folded form of a UTF-8 text.
std::string alphabetical_key(std::string_view text);

// Negative, zero or positive as a sorts before, with or after b.
int compare_alphabetical(std::string_view a, std::string_view b);

// The SQL collation "alfabetico" ("ORDER BY cognome COLLATE alfabetico").
inline constexpr const char* kAlphabeticalCollation = "alfabetico";
bool register_alphabetical_collation(sqlite3* db);

}  // namespace host

#endif  // VACCINAZIONI_HOST_ALPHABETICAL_ORDER_H_
