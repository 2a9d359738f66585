/*
 * Registers with SQLite a UTF-8 collation named kAlphabeticalCollation that orders by
 * platform::compare_alphabetical; it must be registered on each connection before a query uses it.
 */
#include "host/alphabetical_order.h"

#include <sqlite3.h>

#include "platform/alphabetical_order.h"

namespace host {
namespace {

// SQLite passes each text as a pointer and a byte length with no terminator, so both views are
// built from the lengths; the user-data argument is ignored.
int Collate(void*, int a_length, const void* a, int b_length, const void* b) {
  try {
    return platform::compare_alphabetical(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(a_length)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(b_length)));
  } catch (...) {
    // No exception may cross SQLite's frames; the bytes decide then.
    const std::string_view x(static_cast<const char*>(a), static_cast<std::size_t>(a_length));
    const std::string_view y(static_cast<const char*>(b), static_cast<std::size_t>(b_length));
    return x.compare(y);
  }
}

}  // namespace

// True only when SQLite accepts the collation; no user data or destructor is attached, so nothing
// is freed.
bool register_alphabetical_collation(sqlite3* db) {
  return sqlite3_create_collation_v2(db, kAlphabeticalCollation, SQLITE_UTF8, nullptr, &Collate,
                                     nullptr) == SQLITE_OK;
}

}  // namespace host
