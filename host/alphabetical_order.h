// The SQL collation "alfabetico" of the host's patient list ("ORDER BY
// cognome COLLATE alfabetico"): the order of platform/alphabetical_order.h,
// which the program's grids share.
#ifndef VACCINAZIONI_HOST_ALPHABETICAL_ORDER_H_
#define VACCINAZIONI_HOST_ALPHABETICAL_ORDER_H_

struct sqlite3;

namespace host {

inline constexpr const char* kAlphabeticalCollation = "alfabetico";
bool register_alphabetical_collation(sqlite3* db);

}  // namespace host

#endif  // VACCINAZIONI_HOST_ALPHABETICAL_ORDER_H_
