/*
 * Writes a generated practice into a fresh SQLite file in the host's schema. A connection wrapper
 * and a reusable prepared INSERT carry the work: the INSERT binds values in placeholder order and
 * resets after each row, and one writer per group of tables feeds it from the Practice inside a
 * single transaction. The file is built under a temporary name with owner-only permissions and
 * renamed over the target only after COMMIT, so a failure leaves any earlier database in place.
 * Password hashes are Argon2id with a seed-derived salt, cached per process.
 */
#include "demo/host_database.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "demo/catalogue.h"
#include "demo/random.h"
#include "demo/schema_sql.h"

namespace demo {
namespace {

class Database {
 public:
  // On failure sqlite3_open_v2 may still return a handle, which has to be closed; a null handle
  // means SQLite could not allocate one, hence the fallback message.
  explicit Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot create " + path + ": " + message);
    }
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error("sqlite: " + message);
    }
  }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// One prepared INSERT, filled value by value and run once per row.
class Insert {
 public:
  // The length -1 makes SQLite read the SQL up to its terminating NUL; a bad statement throws
  // here.
  Insert(Database& db, const char* sql) : db_(db.handle()) {
    if (sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) != SQLITE_OK)
      fail();
  }
  ~Insert() { sqlite3_finalize(statement_); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  // Each bind takes the next placeholder, counting from 1 because column_ starts at 0, so calls
  // must follow the order of the columns in the SQL. SQLITE_TRANSIENT makes SQLite copy the text,
  // so temporaries such as a formatted date may die at once.
  Insert& text(const std::string& value) {
    sqlite3_bind_text(statement_, ++column_, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  // Takes one placeholder either way: an absent date becomes SQL NULL, a present one text in the
  // form of format_date.
  Insert& date(const std::optional<Date>& value) {
    if (value)
      return text(format_date(*value));
    sqlite3_bind_null(statement_, ++column_);
    return *this;
  }
  // Only the programmata flag is bound as a number; every other value goes in as text.
  Insert& number(int value) {
    sqlite3_bind_int(statement_, ++column_, value);
    return *this;
  }
  // Any result but SQLITE_DONE, a constraint failure for instance, throws. After a row, reset and
  // clear the bindings so the same statement serves the next row, and column_ returns to 0 so that
  // row binds from the first placeholder again.
  void run() {
    if (sqlite3_step(statement_) != SQLITE_DONE)
      fail();
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    column_ = 0;
  }

 private:
  [[noreturn]] void fail() {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int column_ = 0;
};

// sodium_base64_encoded_len counts the terminating NUL, so the string is cut at the first NUL that
// sodium_bin2base64 writes. Without padding, a 16-byte salt gives 22 characters and a 32-byte hash
// 43.
std::string base64(const unsigned char* bytes, std::size_t size) {
  std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
  out.resize(out.find('\0'));
  return out;
}

// Three name-value rows: the two feature flags, "1" for the current host and "0" for the old one,
// and the practice's reference day.
void write_properties(Database& db, const Practice& practice, HostVariant variant) {
  const std::string flag = variant == HostVariant::kCurrent ? "1" : "0";
  Insert insert(db, "INSERT INTO proprieta_db (nome, valore) VALUES (?, ?)");
  insert.text("has_i_vaccino").text(flag).run();
  insert.text("has_tbl_attributi").text(flag).run();
  // The practice was written for this day; the host takes it as today.
  insert.text("oggi").text(format_date(practice.options.reference)).run();
}

// Each staff member becomes a user row, with login and password hash, and also a professional row.
// The other professionals get only the second. The hash uses the practice's seed, so the same
// options give the same text.
void write_staff(Database& db, const Practice& practice) {
  Insert user(db,
              "INSERT INTO utenti (login, password_hash, userid, tipo_zorva, codice_regionale, "
              "codice_fiscale, nome, cognome, asl_di_convenzione, codice_regione) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Insert professional(db,
                      "INSERT INTO professionisti (userid, codice_fiscale, cognome, nome) "
                      "VALUES (?, ?, ?, ?)");
  for (const StaffMember& m : practice.staff) {
    user.text(m.login)
        .text(password_hash(m.password, practice.options.seed))
        .text(m.user_id)
        .text(m.tipo_zorva)
        .text(m.regional_code)
        .text(m.fiscal_code)
        .text(m.name)
        .text(m.surname)
        .text(m.asl)
        .text(m.region)
        .run();
    professional.text(m.user_id).text(m.fiscal_code).text(m.surname).text(m.name).run();
  }
  for (const Professional& p : practice.professionals)
    professional.text(p.user_id).text(p.fiscal_code).text(p.surname).text(p.name).run();
}

// Twenty placeholders and twenty binds, in the same order. A patient whose birth is unknown gets a
// NULL birth date whatever p.birth holds. The residence gives only its municipality, while the
// postal code, municipality and province come from the domicile.
void write_patients(Database& db, const Practice& practice) {
  Insert insert(db,
                "INSERT INTO pazienti (id_paziente_zd, titolare, codice_fiscale, cognome, nome, "
                "sesso, data_nascita, residenza_comune, telefono, telefono_cellulare, via_piazza, "
                "numero_civico, cap, comune, sigla_provincia, email, data_scelta, data_revoca, "
                "convenzione_ssn, data_decesso) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const Patient& p : practice.patients) {
    insert.text(p.id)
        .text(p.titolare)
        .text(p.fiscal_code)
        .text(p.surname)
        .text(p.name)
        .text(std::string(1, p.sex))
        .date(p.birth_unknown ? std::nullopt : std::optional<Date>(p.birth))
        .text(p.residence.municipality)
        .text(p.phone)
        .text(p.mobile)
        .text(p.street)
        .text(p.house_number)
        .text(p.domicile.cap)
        .text(p.domicile.municipality)
        .text(p.domicile.province)
        .text(p.email)
        .date(p.chosen)
        .date(p.revoked)
        .text(p.convention)
        .date(p.died)
        .run();
  }
}

// Exemptions, problems and assessments name their patient by index into practice.patients and are
// stored under that patient's id. Each index must lie within the vector, since operator[] does not
// check.
void write_clinical(Database& db, const Practice& practice) {
  Insert exemption(db,
                   "INSERT INTO esenzioni (id_paziente_zd, codice_zd_esenzione, data_inizio, "
                   "data_scadenza) VALUES (?, ?, ?, ?)");
  for (const Exemption& e : practice.exemptions) {
    exemption.text(practice.patients[e.patient].id).text(e.code).date(e.start).date(e.expiry).run();
  }
  Insert problem(db,
                 "INSERT INTO problemi (id_paziente_zd, codice_icd9_cm, nome_problema, "
                 "data_inizio, data_fine) VALUES (?, ?, ?, ?, ?)");
  for (const Problem& p : practice.problems) {
    problem.text(practice.patients[p.patient].id)
        .text(p.icd9)
        .text(p.name)
        .date(p.start)
        .date(p.end)
        .run();
  }
  Insert assessment(db,
                    "INSERT INTO accertamenti (id_paziente_zd, codice, data, risultato) "
                    "VALUES (?, ?, ?, ?)");
  for (const Assessment& a : practice.assessments) {
    assessment.text(practice.patients[a.patient].id).text(a.code).date(a.date).text(a.result).run();
  }
}

void write_vaccinations(Database& db, const Practice& practice) {
  Insert insert(
      db,
      "INSERT INTO vaccinazioni (id_vaccino_zd, id_paziente_zd, codice_zd_vaccino, nome_vaccino, "
      "data_esecuzione, programmata, vaccino_flag_vari, codice_no_vax, codice_minsan, "
      "nome_farmaco, lotto, data_scadenza_lotto, numero_richiamo, "
      "codice_zd_categoria_rischio_vaccino, nome_categoria_rischio_vaccino, "
      "codice_zd_categoria_rischio_vaccino_sani, codice_reg_zd_categoria_rischio_vaccino_sani, "
      "descrizione_zd_categoria_rischio_vaccino_sani, codice_zd_categoria_rischio_vaccino_cond, "
      "codice_reg_zd_categoria_rischio_vaccino_cond, "
      "descrizione_zd_categoria_rischio_vaccino_cond, breve_nota_vaccino, id_inoculatore_zd, "
      "luogo_esecuzione, vaccino_fornito_da_asl) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // A vaccination without a category binds the empty fields of this default instead of looking one
  // up.
  const RiskCategory none{};
  for (const Vaccination& v : practice.vaccinations) {
    const Vaccine& product = vaccine(v.code);
    // A vaccination counts as given only when it is neither planned nor refused, and only then are
    // the product's minsan and drug stored. A refusal replaces the flags with "X" and is itself
    // stored in codice_no_vax. The dose is stored as decimal text and the place as a one-character
    // string.
    const bool given = !v.planned && v.refusal.empty();
    const RiskCategory& c = v.category.empty() ? none : risk_category(v.category);
    insert.text(v.id)
        .text(practice.patients[v.patient].id)
        .text(v.code)
        .text(product.description)
        .date(v.date)
        .number(v.planned ? 1 : 0)
        .text(v.refusal.empty() ? v.flags : "X")
        .text(v.refusal)
        .text(given ? product.minsan : "")
        .text(given ? product.drug : "")
        .text(v.lot)
        .date(v.expiry)
        .text(std::to_string(v.dose))
        .text(c.code)
        .text(c.name)
        .text(c.health_code)
        .text(c.health_regional)
        .text(c.health_name)
        .text(c.condition_code)
        .text(c.condition_regional)
        .text(c.condition_name)
        .text(v.note)
        .text(v.performer)
        .text(std::string(1, v.place))
        .text(v.supplied_by_asl)
        .run();
  }
}

// Every municipality becomes a row of type '10', and the vaccine catalogue follows. The old
// variant stops after these two tables, as it has no tbl_attributi.
void write_dictionaries(Database& db, const std::vector<Municipality>& municipalities,
                        HostVariant variant) {
  Insert municipality(db,
                      "INSERT INTO comu_diz (tipo, code1, code2, code3, code4, dbvdescr) "
                      "VALUES ('10', ?, ?, ?, ?, ?)");
  for (const Municipality& m : municipalities) {
    municipality.text(m.istat).text(m.province).text(m.cadastral).text(m.region).text(m.name).run();
  }
  Insert catalogue(db,
                   "INSERT INTO tab_vac (co_vaccino, vac_descr, codice_minsan, nome_farmaco) "
                   "VALUES (?, ?, ?, ?)");
  for (const Vaccine& v : vaccines())
    catalogue.text(v.code).text(v.description).text(v.minsan).text(v.drug).run();
  if (variant == HostVariant::kOld)
    return;
  // The regional kind of each vaccine, for this region and for another one,
  // beside an attribute of another name.
  Insert attribute(db,
                   "INSERT INTO tbl_attributi (tabella, attributo, codice, valore, regione) "
                   "VALUES ('vaccini', ?, ?, ?, ?)");
  // Each vaccine gets one vaccini_desc row for each of the two regions, then one vaccini_via row
  // for region 130 only, "SC" for Kind::kOther and "IM" for any other kind. A catalogue of 10
  // vaccines thus gives 30 attribute rows.
  for (const char* region : {"130", "090"}) {
    for (const Vaccine& v : vaccines()) {
      attribute.text("vaccini_desc").text(v.code).text(v.regional).text(region).run();
    }
  }
  for (const Vaccine& v : vaccines()) {
    attribute.text("vaccini_via")
        .text(v.code)
        .text(v.kind == Kind::kOther ? "SC" : "IM")
        .text("130")
        .run();
  }
}

// sodium_init may be called more than once, but it must succeed before crypto_pwhash is used.
std::string new_password_hash(const std::string& password, std::uint64_t seed) {
  if (sodium_init() < 0)
    throw std::runtime_error("libsodium cannot start");
  // The salt comes from the seed and the password, not from the system's randomness.
  Random random = Random(seed).fork("password " + password);
  // Each salt byte is the low byte of one draw, so the same seed and password always give the same
  // salt, and so the same hash.
  unsigned char salt[crypto_pwhash_SALTBYTES];
  for (unsigned char& b : salt)
    b = static_cast<unsigned char>(random.next() & 0xFF);
  unsigned char hash[32];
  const unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const std::size_t memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash(hash, sizeof hash, password.data(), password.size(), salt, ops, memory,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("crypto_pwhash: out of memory");
  }
  // The prefix follows the encoded form of crypto_pwhash_str: Argon2 version 19, the memory in
  // KiB, the passes and one lane. With the interactive limits of 67108864 bytes and 2 passes it
  // reads $argon2id$v=19$m=65536,t=2,p=1$.
  char parameters[64];
  std::snprintf(parameters, sizeof parameters, "$argon2id$v=19$m=%zu,t=%llu,p=1$", memory / 1024,
                ops);
  // Salt and hash follow in unpadded base64, 22 and 43 characters, joined by "$".
  return parameters + base64(salt, sizeof salt) + "$" + base64(hash, sizeof hash);
}

// The database holds patients' data: it is created readable and writable by
// its owner only, and SQLite keeps the mode of a file that exists.
void create_private_file(const std::string& path) {
  // O_EXCL makes the call fail if anything at all is at the path, so the mode 0600 is set on a
  // file created here. That is why write_host_database removes a leftover temporary first.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  // Only the empty file is needed; SQLite opens it afterwards.
  close(fd);
}

}  // namespace

// The cache key is the seed and the password together. An empty entry means "not computed yet",
// which works because a computed hash is never empty. The lock covers the computation, so a second
// caller with the same key waits and then reuses the result rather than hashing again.
std::string password_hash(const std::string& password, std::uint64_t seed) {
  // The hash depends on nothing else, and each one costs a sixth of a second,
  // so a process that writes several practices computes it once.
  static std::mutex mutex;
  static std::map<std::pair<std::uint64_t, std::string>, std::string> computed;
  const std::lock_guard<std::mutex> lock(mutex);
  std::string& known = computed[{seed, password}];
  if (known.empty())
    known = new_password_hash(password, seed);
  return known;
}

void write_host_database(const std::string& path, const Practice& practice,
                         const std::vector<Municipality>& municipalities, HostVariant variant) {
  const std::string temporary = path + ".new";
  // A .new file left by an interrupted run would otherwise make the O_EXCL creation fail.
  std::filesystem::remove(temporary);
  create_private_file(temporary);
  try {
    Database db(temporary);
    // A fresh file renamed into place only when complete needs no journal.
    db.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    // The schema runs before BEGIN; every INSERT after it falls into one transaction rather than
    // committing row by row.
    db.execute(kSchemaSql);
    db.execute("BEGIN");
    write_properties(db, practice, variant);
    write_staff(db, practice);
    write_patients(db, practice);
    write_clinical(db, practice);
    write_vaccinations(db, practice);
    write_dictionaries(db, municipalities, variant);
    db.execute("COMMIT");
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
  // A journal left beside path is removed so that SQLite finds none next to the renamed database.
  std::filesystem::remove(path + "-journal");
  std::filesystem::rename(temporary, path);
}

}  // namespace demo
