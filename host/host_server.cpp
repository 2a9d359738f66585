/*
 * Answers named host requests for one session. answer finds the request in kRequests, checks the
 * argument count and, where needed, the login, calls the handler, and keeps the text of any error
 * for get_error. The session state is the lazily opened store, the logged-in user record, the
 * current record (user or patient), the patient list from carica that skip walks, and the Dataset
 * objects kept by handle. connetti must succeed before any request that needs a login. A patient
 * becomes current through select_single or carica before its attributes or results can be read,
 * and new_object must give a handle before call_method_pipe can use it.
 */
#include "host/host_server.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "platform/host_answers.h"

namespace host {
namespace {

// Patient columns in select order, with the attribute path each one answers.
struct PatientColumn {
  // The database column to select.
  const char* column;
  // The attribute path leggi_attributo answers with this column.
  const char* attribute;
};
// The position in this table is also the position in the select list, and so in the record
// read_record builds.
constexpr PatientColumn kPatientColumns[] = {
    {"id_paziente_zd", "id_paziente_zd"},
    {"codice_fiscale", "codice_fiscale"},
    {"cognome", "cognome"},
    {"nome", "nome"},
    {"sesso", "sesso"},
    {"data_nascita", "data_nascita"},
    {"residenza_comune", "residenza_comune"},
    {"telefono", "telefono"},
    {"telefono_cellulare", "persona\\telefono_cellulare"},
    {"via_piazza", "persona\\domicilio\\indirizzo\\via_piazza"},
    {"numero_civico", "persona\\domicilio\\indirizzo\\numero_civico"},
    {"cap", "persona\\domicilio\\indirizzo\\cap"},
    {"comune", "persona\\domicilio\\indirizzo\\comune"},
    {"sigla_provincia", "persona\\domicilio\\indirizzo\\sigla_provincia"},
    {"email", "persona\\e-mail"},
    {"data_scelta", "data_scelta"},
    {"data_revoca", "data_revoca"},
    {"convenzione_ssn", "convenzione_ssn"},
    {"data_decesso", "decesso\\data_evento"},
};

// The same order as the select in connetti after password_hash, so a position here is a position
// in user_.
constexpr const char* kUserColumns[] = {
    "tipo_zorva", "codice_regionale",   "codice_fiscale", "nome",
    "cognome",    "asl_di_convenzione", "codice_regione", "userid"};

// One answer for an unknown login and for a wrong password alike.
constexpr const char* kRefusedLogin = "Utente o password non riconosciuti";

// -1 when the name has no column.
int find_index(const std::unordered_map<std::string_view, int>& index, const std::string& name) {
  auto found = index.find(name);
  return found == index.end() ? -1 : found->second;
}

// The keys are string_views of the static literals in kPatientColumns, so they stay valid for as
// long as the map exists.
const std::unordered_map<std::string_view, int>& patient_attributes() {
  static const auto index = [] {
    std::unordered_map<std::string_view, int> map;
    int i = 0;
    for (const PatientColumn& c : kPatientColumns)
      map.emplace(c.attribute, i++);
    return map;
  }();
  return index;
}

const std::unordered_map<std::string_view, int>& user_attributes() {
  static const auto index = [] {
    std::unordered_map<std::string_view, int> map;
    int i = 0;
    for (const char* c : kUserColumns)
      map.emplace(c, i++);
    return map;
  }();
  return index;
}

std::string joined(const char* alias, auto& columns, auto name_of) {
  std::string list;
  for (const auto& c : columns) {
    if (!list.empty())
      list += ", ";
    list += alias;
    list += name_of(c);
  }
  return list;
}

const std::string& patient_select() {
  static const std::string sql =
      "SELECT " + joined("", kPatientColumns, [](const PatientColumn& c) { return c.column; }) +
      " FROM pazienti";
  return sql;
}

// Every column is read as text, whatever its type in the database.
std::vector<std::string> read_record(const Query& q) {
  std::vector<std::string> record;
  record.reserve(static_cast<size_t>(q.columns()));
  for (int i = 0; i < q.columns(); ++i)
    record.push_back(q.text(i));
  return record;
}

// "-1" (or nothing) asks for the latest result; n >= 1 for the n-th latest.
int result_rank(const std::string& option) {
  // An empty option and "-1" both give rank 1. The bound is checked before each multiplication, so
  // rank stays near a million at most. "0" fails the rank < 1 test.
  if (option.empty() || option == "-1")
    return 1;
  int rank = 0;
  for (char c : option) {
    if (c < '0' || c > '9' || rank > 100000)
      throw HostError("opzione non valida: " + option);
    rank = rank * 10 + (c - '0');
  }
  if (rank < 1)
    throw HostError("opzione non valida: " + option);
  return rank;
}

}  // namespace

// Each entry gives the name, the minimum and maximum argument counts, whether a login is needed,
// and the handler. "Destroy" and "Free" both end the session.
const HostServer::Request HostServer::kRequests[] = {
    {"new", 0, 0, false, &HostServer::nuovo},
    {"connetti", 2, 2, false, &HostServer::connetti},
    {"disconnetti", 0, 1, false, &HostServer::disconnetti},
    {"get_error", 0, 1, false, &HostServer::get_error},
    {"Destroy", 0, 1, false, &HostServer::termina},
    {"Free", 0, 1, false, &HostServer::termina},
    {"select_single", 1, 1, true, &HostServer::select_single},
    {"carica", 2, 2, true, &HostServer::carica},
    {"skip", 0, 1, true, &HostServer::skip},
    {"leggi_attributo", 1, 1, true, &HostServer::leggi_attributo},
    {"utente_leggi_attributo", 1, 1, true, &HostServer::utente_leggi_attributo},
    {"set_opzione", 3, 3, true, &HostServer::set_opzione},
    {"get_opzione", 2, 2, true, &HostServer::get_opzione},
    {"new_object", 2, 2, true, &HostServer::new_object},
    {"call_method_pipe", 3, 3, true, &HostServer::call_method_pipe},
    {"destroy_object", 1, 1, true, &HostServer::destroy_object},
    {"risultato_accertamento", 2, 2, true, &HostServer::risultato_accertamento},
    {"sql_into", 2, 2, true, &HostServer::sql_into},
};

HostServer::HostServer(std::string database_path) : database_path_(std::move(database_path)) {
  // libsodium must be initialized before randombytes_random and crypto_pwhash_str_verify are used.
  if (sodium_init() < 0)
    throw HostError("libsodium non inizializzata");
  char prefix[16];
  // Eight uppercase hexadecimal digits and a dash (nine characters plus the terminator fit in 16)
  // make handles from different server processes differ.
  std::snprintf(prefix, sizeof prefix, "%08X-", randombytes_random());
  handle_prefix_ = prefix;
}

HostServer::~HostServer() = default;

namespace {

// A positive frame number; 0 for anything else.
unsigned long frame_number(const std::string& value) {
  // Empty text or any non-digit gives 0. The bound check before each step keeps the value from
  // overflowing.
  unsigned long frame = 0;
  for (char c : value) {
    if (c < '0' || c > '9' || frame > 1000000000UL)
      return 0;
    frame = frame * 10 + static_cast<unsigned long>(c - '0');
  }
  return frame;
}

}  // namespace

PlannedStop HostServer::planned_stop() {
  PlannedStop stop;
  try {
    // A planned end takes precedence; only when there is none is a planned hang looked for.
    stop.frame = frame_number(store().property("termina_dopo_richieste", ""));
    if (stop.frame == 0) {
      stop.frame = frame_number(store().property("si_blocca_dopo_richieste", ""));
      stop.hang = true;
    }
  } catch (const std::exception&) {
    // Any failure to open or read the store counts as no plan.
    return {};  // no database: nothing planned
  }
  if (stop.frame == 0)
    return {};
  // Only the first process: the server that the session starts again reads
  // the property too, and must not end again and again.
  int marker =
      open((database_path_ + ".terminato").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (marker < 0)
    return {};
  close(marker);
  return stop;
}

std::string HostServer::answer(const std::string& name, const Args& args) {
  // Built on first use. The keys view the names in the static kRequests, so they never dangle.
  static const auto by_name = [] {
    std::unordered_map<std::string_view, const Request*> map;
    for (const Request& r : kRequests)
      map.emplace(r.name, &r);
    return map;
  }();
  try {
    auto found = by_name.find(name);
    if (found == by_name.end())
      throw HostError("membro sconosciuto: " + name);
    const Request& request = *found->second;
    // The argument count is checked before the login, so a wrong count reports that error even
    // without a login.
    if (args.size() < request.min_args || args.size() > request.max_args) {
      throw HostError("numero di argomenti errato per " + name);
    }
    if (request.needs_login)
      require_login();
    return (this->*request.handler)(args);
  } catch (const std::exception& e) {
    // The text is kept for get_error, and the error still reaches the caller.
    last_error_ = e.what();
    throw;
  }
}

HostStore& HostServer::store() {
  // The database is opened only when a request first needs it, so a failure to open it surfaces as
  // that request's error.
  if (store_ == nullptr)
    store_ = std::make_unique<HostStore>(database_path_);
  return *store_;
}

void HostServer::require_login() const {
  if (!logged_in_)
    throw HostError("utente non connesso");
}

std::string HostServer::new_handle() {
  // A per-process counter after the random prefix, for example "1A2B3C4D-0", then "1A2B3C4D-1".
  return handle_prefix_ + std::to_string(next_handle_++);
}

Dataset& HostServer::object(const std::string& handle) {
  auto found = objects_.find(handle);
  if (found == objects_.end())
    throw HostError("handle sconosciuto: " + handle);
  return *found->second;
}

std::string HostServer::nuovo(const Args&) {
  return "";
}

std::string HostServer::connetti(const Args& args) {
  // The session is reset before the lookup, so a refused or failed login leaves no user, no
  // current record and no objects.
  logged_in_ = false;
  current_ = Current::kNone;
  objects_.clear();
  Query q = store().query("SELECT password_hash, " +
                          joined("", kUserColumns, [](const char* c) { return c; }) +
                          " FROM utenti WHERE login = ?");
  q.bind(args[0]);
  if (!q.next()) {
    spend_a_password_check(args[1]);
    return kRefusedLogin;
  }
  std::string hash = q.text(0);
  // crypto_pwhash_str_verify returns 0 only when the password matches the stored hash.
  if (crypto_pwhash_str_verify(hash.c_str(), args[1].data(), args[1].size()) != 0) {
    return kRefusedLogin;
  }
  user_.clear();
  // Column 0 is the hash, so user_ starts at column 1 to line up with kUserColumns.
  for (int i = 1; i < q.columns(); ++i)
    user_.push_back(q.text(i));
  user_id_ = user_[static_cast<size_t>(find_index(user_attributes(), "userid"))];
  logged_in_ = true;
  current_ = Current::kUser;
  return "";
}

// A login name that is not there must cost what a wrong password costs, or
// the time of the answer would tell who has an account: the password is
// checked against the hash of a user of the installation (the result is not
// used), with the same costs as a real check.
void HostServer::spend_a_password_check(const std::string& password) {
  // The first user by rowid provides the hash to check against.
  Query q = store().query("SELECT password_hash FROM utenti ORDER BY rowid LIMIT 1");
  if (!q.next())
    return;  // no user: nobody to tell apart
  std::string hash = q.text(0);
  [[maybe_unused]] const int refused =
      crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size());
}

std::string HostServer::disconnetti(const Args&) {
  logged_in_ = false;
  current_ = Current::kNone;
  objects_.clear();
  // Unlike connetti, this also empties the patient list.
  list_.clear();
  return "";
}

std::string HostServer::get_error(const Args&) {
  return last_error_;
}

std::string HostServer::termina(const Args&) {
  finished_ = true;
  return "";
}

// A request that makes another record current leaves none current until it
// has one: whatever fails on the way (a missing patient, a key that is no
// key, a database locked or damaged), the previous record must not be read
// back as if it were the one asked for.
void HostServer::clear_current() {
  current_ = Current::kNone;
  patient_.clear();
}

std::string HostServer::select_single(const Args& args) {
  clear_current();
  Query q = store().query(patient_select() + " WHERE id_paziente_zd = ?");
  // decode_key throws on a text that is not a key; by then the current record has already been
  // cleared.
  q.bind(decode_key(args[0]));
  // The error text is the host's not-found answer followed by the key exactly as it was given.
  if (!q.next())
    throw HostError(std::string(host_answers::kPatientNotFound) + args[0]);
  patient_ = read_record(q);
  current_ = Current::kPatient;
  return "";
}

// Criteria: titolare=U, alla_data=D (in care on D: chosen on or before D),
// tipo_di_convenzione=S (any letter case), non_deceduti and non_revocati (no
// death or revocation on or before D; any at all without alla_data).
std::string HostServer::carica(const Args& args) {
  clear_current();
  list_.clear();
  list_position_ = 0;
  Criteria criteria(args[0]);
  criteria.allow_only(
      {"titolare", "alla_data", "tipo_di_convenzione", "non_deceduti", "non_revocati"});
  const std::string& order = args[1];
  if (order != "alfabetico" && !order.empty())
    throw HostError("ordine sconosciuto: " + order);

  std::string sql = patient_select() + " WHERE 1";
  std::vector<std::string> parameters;
  std::optional<std::string> date = criteria.value("alla_data");
  // The date is checked before any SQL is built, so a malformed date fails the whole request.
  if (date)
    checked_date(*date);
  if (auto titolare = criteria.value("titolare")) {
    sql += " AND titolare = ?";
    parameters.push_back(*titolare);
  }
  if (date) {
    // A missing or empty choice date counts as chosen.
    sql += " AND (data_scelta IS NULL OR data_scelta = '' OR data_scelta <= ?)";
    parameters.push_back(*date);
  }
  if (auto convention = criteria.value("tipo_di_convenzione")) {
    sql += " AND upper(convenzione_ssn) = upper(?)";
    parameters.push_back(*convention);
  }
  for (const char* flag : {"non_deceduti", "non_revocati"}) {
    if (!criteria.has_switch(flag))
      continue;
    // The fifth character tells the two switches apart: 'd' in "non_deceduti" and 'r' in
    // "non_revocati".
    const char* column = flag[4] == 'd' ? "data_decesso" : "data_revoca";
    sql += std::string(" AND (") + column + " IS NULL OR " + column + " = ''";
    if (date) {
      // With alla_data, a death or revocation after D still counts as alive or in care on D.
      sql += std::string(" OR ") + column + " > ?";
      parameters.push_back(*date);
    }
    sql += ")";
  }
  // Alphabetical order depends neither on letter case ("de Santis" before
  // "Verdi") nor on accents ("Èrcoli" before "Zanni").
  sql += order.empty() ? " ORDER BY id_paziente_zd"
                       : " ORDER BY cognome COLLATE alfabetico, nome COLLATE alfabetico, "
                         "id_paziente_zd";

  Query q = store().query(sql);
  for (const std::string& p : parameters)
    q.bind(p);
  try {
    while (q.next())
      list_.push_back(read_record(q));
  } catch (const HostError&) {
    // A list left half filled would let skip walk rows from a failed load.
    list_.clear();  // no half list to walk
    throw;
  }
  if (!list_.empty()) {
    // The first patient becomes current and list_position_ stays at 0.
    patient_ = list_.front();
    current_ = Current::kPatient;
  }
  return std::to_string(list_.size());
}

std::string HostServer::skip(const Args&) {
  clear_current();
  // On the last patient, or with an empty list, skip throws the end-of-list answer and leaves no
  // record current.
  if (list_position_ + 1 >= list_.size())
    throw HostError(std::string(host_answers::kEndOfList));
  patient_ = list_[++list_position_];
  current_ = Current::kPatient;
  return "";
}

std::string HostServer::leggi_attributo(const Args& args) {
  const std::string& name = args[0];
  // "userid_utente" answers the logged-in user's id whatever record is current.
  if (name == "userid_utente")
    return user_id_;
  if (current_ == Current::kPatient) {
    int i = find_index(patient_attributes(), name);
    return i < 0 ? "" : patient_[static_cast<size_t>(i)];
  }
  // After connetti the user record is current, so its attributes are answered here.
  if (current_ == Current::kUser)
    return utente_leggi_attributo(args);
  // With no record current, every name answers an empty string.
  return "";
}

std::string HostServer::utente_leggi_attributo(const Args& args) {
  int i = find_index(user_attributes(), args[0]);
  return i < 0 ? "" : user_[static_cast<size_t>(i)];
}

std::string HostServer::set_opzione(const Args& args) {
  store().set_option(args[0], args[1], args[2]);
  return "";
}

std::string HostServer::get_opzione(const Args& args) {
  return store().option(args[0], args[1]);
}

std::string HostServer::new_object(const Args& args) {
  const std::string& kind = args[0];
  const std::string& parameter = args[1];
  DatasetKind dataset;
  // "i_professionista" and "i_vaccino" are accepted only with an empty parameter.
  if (kind == "i_professionista" && parameter.empty()) {
    dataset = DatasetKind::kProfessionista;
  } else if (kind == "i_vaccino" && parameter.empty()) {
    // The property defaults to "1"; "0" gives an empty handle and creates no object.
    if (store().property("has_i_vaccino", "1") == "0")
      return "";
    dataset = DatasetKind::kIVaccino;
  } else if (kind == "i_hl_dataset" && parameter == "vaccino") {
    dataset = DatasetKind::kVaccino;
  } else if (kind == "i_hl_dataset" && parameter == "esenzione") {
    dataset = DatasetKind::kEsenzione;
  } else if (kind == "i_hl_dataset" && parameter == "problema") {
    dataset = DatasetKind::kProblema;
  } else {
    throw HostError("oggetto sconosciuto: " + kind + " " + parameter);
  }
  std::string handle = new_handle();
  // The counter in new_handle makes each handle unique within this process.
  objects_.emplace(handle, std::make_unique<Dataset>(dataset));
  return handle;
}

std::string HostServer::call_method_pipe(const Args& args) {
  // An error from the Dataset goes through answer like any other and is kept for get_error.
  return object(args[0]).call_method(store(), args[1], args[2]);
}

std::string HostServer::destroy_object(const Args& args) {
  if (objects_.erase(args[0]) == 0)
    throw HostError("handle sconosciuto: " + args[0]);
  return "";
}

std::string HostServer::risultato_accertamento(const Args& args) {
  // The rank is checked even when no patient is current, so a bad option always fails.
  int rank = result_rank(args[1]);
  if (current_ != Current::kPatient)
    return "";
  Query q = store().query(
      "SELECT risultato FROM accertamenti WHERE id_paziente_zd = ? AND codice = ? "
      "ORDER BY data DESC, rowid DESC LIMIT 1 OFFSET CAST(? AS INTEGER)");
  // patient_[0] is id_paziente_zd, the first column of the patient select.
  q.bind(patient_[0]).bind(args[0]).bind(std::to_string(rank - 1));
  return q.next() ? q.text(0) : "";
}

std::string HostServer::sql_into(const Args& args) {
  // Only the second argument is passed on, as the statement to run.
  return store().sql_into(args[1]);
}

}  // namespace host
