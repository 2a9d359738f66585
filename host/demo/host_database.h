// Writes the demo practice into the host database zorvane.db, in the schema
// of host/schema.sql.
#ifndef VACCINAZIONI_HOST_DEMO_HOST_DATABASE_H_
#define VACCINAZIONI_HOST_DEMO_HOST_DATABASE_H_

#include <string>
#include <vector>

#include "demo/municipalities.h"
#include "demo/practice.h"

namespace demo {

// The older host has neither the object "i_vaccino" nor the table tbl_attributi.
enum class HostVariant { kCurrent, kOld };

// Creates the database at path, replacing any file there only once the new
// one is complete. Throws std::runtime_error on a failure.
void write_host_database(const std::string& path, const Practice& practice,
                         const std::vector<Municipality>& municipalities, HostVariant variant);

// The Argon2id hash of a password in the encoded form of crypto_pwhash_str,
// with the interactive limits, but with a salt drawn from the seed so that the
// same practice always holds the same text.
std::string password_hash(const std::string& password, std::uint64_t seed);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_HOST_DATABASE_H_
