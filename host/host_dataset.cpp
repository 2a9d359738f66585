/*
 * Serves host data objects: a Dataset is made for one kind, gets a shared static column layout,
 * and answers text method calls through call_method. A "carica" parses its criteria, builds a SQL
 * statement with "?" placeholders and a matching list of parameters for the kind, then runs it
 * through HostStore. Every cell is copied into a flat in-memory vector, and the first row becomes
 * current. "setrow" moves the current row, and "leggi_attributo" reads a column of it by name. The
 * free helpers parse criteria, decode hexadecimal keys, check date shape and format a lot with its
 * expiry.
 */
#include "host/host_dataset.h"

#include <unordered_map>

namespace host {

struct DatasetLayout {
  // index maps each column name to its position, so an attribute name finds its cell in a row.
  DatasetLayout(DatasetKind k, std::vector<std::string> cols) : kind(k), columns(std::move(cols)) {
    for (size_t i = 0; i < columns.size(); ++i)
      index.emplace(columns[i], static_cast<int>(i));
  }
  DatasetKind kind;
  std::vector<std::string> columns;  // the attribute each column answers, in select order
  std::unordered_map<std::string, int> index;
};

namespace {

// One list serves as both the select list and the attribute index, so q.view(i) in load and
// row[index] in attribute always refer to the same column.
const std::vector<std::string>& vaccination_columns() {
  static const std::vector<std::string> columns = {"id_vaccino_zd",
                                                   "id_paziente_zd",
                                                   "codice_zd_vaccino",
                                                   "nome_vaccino",
                                                   "data_esecuzione",
                                                   "vaccino_flag_vari",
                                                   "codice_no_vax",
                                                   "codice_minsan",
                                                   "nome_farmaco",
                                                   "lotto",
                                                   "data_scadenza_lotto",
                                                   "numero_richiamo",
                                                   "codice_zd_categoria_rischio_vaccino",
                                                   "nome_categoria_rischio_vaccino",
                                                   "breve_nota_vaccino",
                                                   "id_inoculatore_zd",
                                                   "luogo_esecuzione",
                                                   "vaccino_fornito_da_asl"};
  return columns;
}

// The risk-category attributes that only "i_vaccino" answers.
const std::vector<std::string>& risk_category_columns() {
  static const std::vector<std::string> columns = {"codice_zd_categoria_rischio_vaccino_sani",
                                                   "codice_reg_zd_categoria_rischio_vaccino_sani",
                                                   "descrizione_zd_categoria_rischio_vaccino_sani",
                                                   "codice_zd_categoria_rischio_vaccino_cond",
                                                   "codice_reg_zd_categoria_rischio_vaccino_cond",
                                                   "descrizione_zd_categoria_rischio_vaccino_cond"};
  return columns;
}

const DatasetLayout& layout_of(DatasetKind kind) {
  // Function-local statics are each built once, on the first call, and live for the rest of the
  // program; Dataset keeps references to them.
  static const DatasetLayout vaccino(DatasetKind::kVaccino, vaccination_columns());
  // "i_vaccino" has the 18 vaccination columns followed by the six risk-category columns, 24 in
  // all, so the shared columns keep their positions.
  static const DatasetLayout i_vaccino(DatasetKind::kIVaccino, [] {
    std::vector<std::string> columns = vaccination_columns();
    columns.insert(columns.end(), risk_category_columns().begin(), risk_category_columns().end());
    return columns;
  }());
  static const DatasetLayout esenzione(
      DatasetKind::kEsenzione,
      {"id_paziente_zd", "codice_zd_esenzione", "data_inizio", "data_scadenza"});
  static const DatasetLayout problema(
      DatasetKind::kProblema,
      {"id_paziente_zd", "codice_icd9_cm", "nome_problema", "data_inizio", "data_fine"});
  static const DatasetLayout professionista(
      DatasetKind::kProfessionista,
      {"userid", "codice_fiscale", "cognome", "nome", "utente_zorva"});
  // kProfessionista leaves the switch and reaches the final return, so every enumerator yields a
  // layout.
  switch (kind) {
    case DatasetKind::kVaccino:
      return vaccino;
    case DatasetKind::kIVaccino:
      return i_vaccino;
    case DatasetKind::kEsenzione:
      return esenzione;
    case DatasetKind::kProblema:
      return problema;
    case DatasetKind::kProfessionista:
      break;
  }
  return professionista;
}

// The alias is put before each column: with "v." the list reads "v.id_vaccino_zd,
// v.id_paziente_zd, ...".
std::string column_list(const DatasetLayout& layout, const char* alias) {
  std::string list;
  for (const std::string& column : layout.columns) {
    if (!list.empty())
      list += ", ";
    list += alias;
    list += column;
  }
  return list;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// A key needs an even length and only hexadecimal digits, of either letter case.
bool is_hex_key(std::string_view text) {
  if (text.size() % 2 != 0)
    return false;
  for (char c : text) {
    if (hex_digit(c) < 0)
      return false;
  }
  return true;
}

// A statement with its parameters, built from the criteria of a "carica".
struct Selection {
  std::string sql;
  std::vector<std::string> parameters;

  // Each statement already ends in "WHERE 1", so every condition can be added with " AND ". A
  // parameter is pushed in the same order as its "?", which is the order load binds them in.
  void where(const std::string& condition) { sql += " AND " + condition; }
  void where(const std::string& condition, std::string parameter) {
    where(condition);
    parameters.push_back(std::move(parameter));
  }
};

// "codice=%" selects every patient, "codice=" + key one patient.
void select_patient(const Criteria& criteria, const char* column, Selection& s) {
  // Without "codice" no patient condition is added either, so every patient is selected.
  std::optional<std::string> key = criteria.value("codice");
  if (key && *key != "%")
    s.where(std::string(column) + " = ?", decode_key(*key));
}

Selection select_vaccinations(const DatasetLayout& layout, const Criteria& criteria) {
  criteria.allow_only(
      {"codice", "titolare", "esecutore", "dalla_data", "alla_data", "filtro_vaccini_eseguiti"});
  Selection s;
  // pazienti is joined only when a titolare is asked for, since that column is on the patient.
  std::optional<std::string> titolare = criteria.value("titolare");
  s.sql = "SELECT " + column_list(layout, "v.") + " FROM vaccinazioni v";
  if (titolare)
    s.sql += " JOIN pazienti p ON p.id_paziente_zd = v.id_paziente_zd";
  s.sql += " WHERE 1";
  select_patient(criteria, "v.id_paziente_zd", s);
  if (titolare)
    s.where("p.titolare = ?", *titolare);
  if (auto esecutore = criteria.value("esecutore"))
    s.where("v.id_inoculatore_zd = ?", *esecutore);
  if (auto from = criteria.value("dalla_data"))
    s.where("v.data_esecuzione >= ?", checked_date(*from));
  if (auto to = criteria.value("alla_data"))
    s.where("v.data_esecuzione <= ?", checked_date(*to));
  // A switch is a bare item without "="; "filtro_vaccini_eseguiti=..." would not turn it on.
  if (criteria.has_switch("filtro_vaccini_eseguiti"))
    s.where("v.programmata = 0");
  // Ordering by date, then by id, gives the same row order for the same data on every load.
  s.sql += " ORDER BY v.data_esecuzione, v.id_vaccino_zd";
  return s;
}

Selection select_exemptions(const DatasetLayout& layout, const Criteria& criteria) {
  criteria.allow_only({"codice", "filtro_esenzioni_non_scadute"});
  Selection s;
  s.sql = "SELECT " + column_list(layout, "") + " FROM esenzioni WHERE 1";
  select_patient(criteria, "id_paziente_zd", s);
  // kTodaySql goes into the text as SQL, not as a bound parameter.
  if (criteria.has_switch("filtro_esenzioni_non_scadute")) {
    // In force today: begun and not expired.
    const std::string today = HostStore::kTodaySql;
    // A missing or empty start date counts as begun, and a missing or empty expiry as not expired.
    s.where("(data_inizio IS NULL OR data_inizio = '' OR data_inizio <= " + today + ")");
    s.where("(data_scadenza IS NULL OR data_scadenza = '' OR data_scadenza >= " + today + ")");
  }
  s.sql += " ORDER BY rowid";
  return s;
}

Selection select_problems(const DatasetLayout& layout, const Criteria& criteria) {
  criteria.allow_only({"codice", "filtro_attivi"});
  Selection s;
  s.sql = "SELECT " + column_list(layout, "") + " FROM problemi WHERE 1";
  select_patient(criteria, "id_paziente_zd", s);
  if (criteria.has_switch("filtro_attivi")) {
    // data_fine must be after today: a problem ending today is no longer active.
    s.where("(data_fine IS NULL OR data_fine = '' OR data_fine > " +
            std::string(HostStore::kTodaySql) + ")");
  }
  s.sql += " ORDER BY rowid";
  return s;
}

// Every professional: those of professionisti, then the users missing from
// it, with "utente_zorva" 'S' for a user of the host (one who logs in) and
// 'N' for a professional known without a login.
constexpr const char* kProfessionals =
    "(SELECT userid, codice_fiscale, cognome, nome, "
    "CASE WHEN userid IN (SELECT userid FROM utenti) THEN 'S' ELSE 'N' END AS utente_zorva "
    "FROM professionisti "
    "UNION ALL SELECT userid, codice_fiscale, cognome, nome, 'S' FROM utenti "
    "WHERE userid NOT IN (SELECT userid FROM professionisti))";

// One professional, by "userid=" (the id, or the 14 hexadecimal digits of an
// id of 7 characters) or by "codice_fiscale=". A fiscal code held by a user
// and by a professional without a login answers the user.
Selection select_professional(const DatasetLayout& layout, const Criteria& criteria) {
  // Both criteria may be given together, and then both conditions must hold.
  criteria.allow_only({"userid", "codice_fiscale"});
  std::optional<std::string> id = criteria.value("userid");
  std::optional<std::string> fiscal_code = criteria.value("codice_fiscale");
  if (!id && !fiscal_code)
    throw HostError("criterio mancante: userid");
  Selection s;
  s.sql = "SELECT " + column_list(layout, "") + " FROM " + kProfessionals + " WHERE 1";
  if (id) {
    // Only a 14-digit hexadecimal text is decoded, into a 7-character id; an id of any other shape
    // is compared as typed.
    if (id->size() == 14 && is_hex_key(*id))
      id = decode_key(*id);
    s.where("userid = ?", *id);
  }
  if (fiscal_code)
    s.where("codice_fiscale = ?", *fiscal_code);
  // 'S' sorts after 'N', so descending order puts a user of the host first, and LIMIT 1 keeps only
  // that row.
  s.sql += " ORDER BY utente_zorva DESC LIMIT 1";
  return s;
}

// A row number of "setrow": decimal digits, 1 to the row count.
size_t row_number(const std::string& text, size_t rows) {
  size_t value = 0;
  if (text.empty() || text.size() > 9)
    throw HostError("numero di riga non valido: " + text);
  for (char c : text) {
    if (c < '0' || c > '9')
      throw HostError("numero di riga non valido: " + text);
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  if (value < 1 || value > rows)
    throw HostError("riga inesistente: " + text);
  return value;
}

}  // namespace

// Items are split at each "|". The loop runs while start <= size, so the text after the last "|"
// is read too, and empty items such as the middle of "a||b" are skipped. An item is split at its
// first "=", so "k=a=b" has the value "a=b".
Criteria::Criteria(std::string_view text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view item = text.substr(start, end - start);
    if (!item.empty()) {
      size_t equals = item.find('=');
      if (equals == std::string_view::npos) {
        items_.push_back({std::string(item), std::nullopt});
      } else {
        items_.push_back(
            {std::string(item.substr(0, equals)), std::string(item.substr(equals + 1))});
      }
    }
    start = end + 1;
  }
}

// Items are checked in order, and the error names the first unknown key.
void Criteria::allow_only(std::initializer_list<std::string_view> keys) const {
  for (const Item& item : items_) {
    bool known = false;
    for (std::string_view key : keys)
      known = known || item.key == key;
    if (!known)
      throw HostError("criterio sconosciuto: " + item.key);
  }
}

// The last key=value item wins; bare switches with the same key are ignored here.
std::optional<std::string> Criteria::value(std::string_view key) const {
  std::optional<std::string> found;
  for (const Item& item : items_) {
    if (item.key == key && item.value)
      found = item.value;
  }
  return found;
}

// Only bare items count, so a key given with "=" is not a switch.
bool Criteria::has_switch(std::string_view name) const {
  for (const Item& item : items_) {
    if (item.key == name && !item.value)
      return true;
  }
  return false;
}

// Two digits per character, high digit first: "4142" becomes "AB".
std::string decode_key(std::string_view hex) {
  if (!is_hex_key(hex))
    throw HostError("chiave non valida: " + std::string(hex));
  std::string id;
  id.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    id += static_cast<char>(hex_digit(hex[i]) * 16 + hex_digit(hex[i + 1]));
  }
  return id;
}

// Only the shape is checked: ten characters, dashes at positions 4 and 7, and digits everywhere
// else.
std::string checked_date(const std::string& text) {
  bool ok = text.size() == 10 && text[4] == '-' && text[7] == '-';
  for (size_t i = 0; ok && i < text.size(); ++i) {
    ok = i == 4 || i == 7 || (text[i] >= '0' && text[i] <= '9');
  }
  if (!ok)
    throw HostError("data non valida: " + text);
  return text;
}

// For a lot "L1" and an expiry "yyyy-mm-dd", the result is "L1", then 12 spaces, then yymmdd. A
// lot of 20 ASCII characters is cut to its first 14, with no padding added.
std::string lot_and_expiry(std::string_view lot, std::string_view expiry) {
  // Cut to 14 characters, counting a UTF-8 sequence as one, so that the
  // characters from the 15th on are never taken for an expiry.
  std::string text;
  size_t characters = 0;
  for (size_t i = 0; i < lot.size(); ++i) {
    // Continuation bytes have the form 10xxxxxx and are appended after their lead byte has been
    // counted, so the cut never splits a multi-byte character.
    bool starts_character = (static_cast<unsigned char>(lot[i]) & 0xC0) != 0x80;
    if (starts_character && characters == 14)
      break;
    if (starts_character)
      ++characters;
    text += lot[i];
  }
  if (expiry.size() < 10)
    return text;  // no expiry: the lot alone
  // characters never goes above 14, so the padding count cannot go negative.
  text.append(14 - characters, ' ');
  text.append(expiry.substr(2, 2)).append(expiry.substr(5, 2)).append(expiry.substr(8, 2));
  return text;
}

// layout_ refers to a static layout from layout_of, which outlives every Dataset.
Dataset::Dataset(DatasetKind kind) : layout_(layout_of(kind)) {}

std::string Dataset::call_method(HostStore& store, const std::string& method,
                                 const std::string& parameters) {
  if (method == "carica") {
    load(store, parameters);
    // "carica" answers the number of rows loaded, as decimal text.
    return std::to_string(rows_);
  }
  if (method == "rowcount")
    return std::to_string(rows_);
  if (method == "setrow") {
    // An invalid row number throws before the assignment, so the current row stays where it was.
    current_ = row_number(parameters, rows_);
    return "";
  }
  if (method == "leggi_attributo")
    return attribute(parameters);
  throw HostError("metodo sconosciuto: " + method);
}

void Dataset::load(HostStore& store, const std::string& text) {
  // The rows before go first, so that a load that fails leaves none.
  cells_.clear();
  rows_ = 0;
  current_ = 0;
  Criteria criteria(text);
  Selection s;
  switch (layout_.kind) {
    case DatasetKind::kVaccino:
    case DatasetKind::kIVaccino:
      s = select_vaccinations(layout_, criteria);
      break;
    case DatasetKind::kEsenzione:
      s = select_exemptions(layout_, criteria);
      break;
    case DatasetKind::kProblema:
      s = select_problems(layout_, criteria);
      break;
    case DatasetKind::kProfessionista:
      s = select_professional(layout_, criteria);
      break;
  }
  // Parameters are bound in the order their "?" placeholders appear in s.sql.
  Query q = store.query(s.sql);
  for (const std::string& parameter : s.parameters)
    q.bind(parameter);
  const int columns = static_cast<int>(layout_.columns.size());
  try {
    while (q.next()) {
      for (int i = 0; i < columns; ++i)
        cells_.emplace_back(q.view(i));
      ++rows_;
    }
  } catch (const HostError&) {
    // A load that failed half way leaves no rows, not the first half.
    cells_.clear();
    rows_ = 0;
    throw;
  }
  // After a load with rows, the first row is current; with none, attribute keeps throwing until a
  // later load finds some.
  if (rows_ > 0)
    current_ = 1;
}

std::string Dataset::attribute(const std::string& name) const {
  if (current_ == 0)
    throw HostError("nessuna riga corrente");
  // current_ is 1-based, so row 1 starts at cell 0.
  const std::string* row = &cells_[(current_ - 1) * layout_.columns.size()];
  // "lotto_e_scadenza" is not a column but is worked out from two of them, and only for the
  // vaccination kinds.
  if (name == "lotto_e_scadenza" &&
      (layout_.kind == DatasetKind::kVaccino || layout_.kind == DatasetKind::kIVaccino)) {
    return lot_and_expiry(row[layout_.index.at("lotto")],
                          row[layout_.index.at("data_scadenza_lotto")]);
  }
  auto found = layout_.index.find(name);
  // An unknown name answers an empty string, not an error.
  return found == layout_.index.end() ? std::string() : row[found->second];
}

}  // namespace host
