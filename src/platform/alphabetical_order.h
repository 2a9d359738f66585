// The order of the host's "alfabetico": names compared as a telephone
// directory compares them, without regard to letter case or to accents, so
// "Èrcoli" sorts among the names in E, "Šimić" among those in S, and "de
// Santis" beside "De Santis". The host server orders its patient list so
// (host/alphabetical_order.h), and the program's grids order what a person
// reads so (form/dataset.h): one order, here.
//
// Each text is folded before it is compared: ASCII letters to upper case,
// the accented Latin letters (U+00C0 to U+017F) to their base letters in
// upper case ("È" and "è" to "E", "Æ" to "AE", "ß" to "SS"); every other
// character stays as it is. Folded texts compare by their bytes.
#ifndef VACCINAZIONI_PLATFORM_ALPHABETICAL_ORDER_H_
#define VACCINAZIONI_PLATFORM_ALPHABETICAL_ORDER_H_

#include <string>
#include <string_view>

namespace platform {

// The folded form of a UTF-8 text.
std::string alphabetical_key(std::string_view text);

// Negative, zero or positive as a sorts before, with or after b.
int compare_alphabetical(std::string_view a, std::string_view b);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_ALPHABETICAL_ORDER_H_
