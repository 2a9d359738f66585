#include "campaign/vaccine_kinds.h"

#include "foundation/host_watch.h"
#include "foundation/tools.h"

namespace vaccine_kinds {

namespace {

// What the program knows of each kind, in the order of TTipoVaccino.
struct KindRow {
  const char* name;
  const char* regional_code;
  const char* fixed_codes;
  // The attribute query up to the region code.
  const char* attribute_query;
  // The catalogue query, or "" for a kind the catalogue is not searched for.
  const char* catalogue_query;
};

constexpr KindRow kKinds[kKindCount] = {
    {"influenza", "INFL", "0005,IADV,IDRM,ISPL,ISUB,IVRS",
     "SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
     "'vaccini_desc' and valore ='INFLUENZA' AND regione = '",
     ""},
    {"pneumococco", "PCV", "000Q,001G,001Q,000W",
     "SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
     "'vaccini_desc' and valore ='PNEUMOCOCCO' AND regione = '",
     "SELECT list(co_vaccino) from tab_vac WHERE vac_descr ilike 'PNEU%'"},
    {"meningococco", "MCV", "0013,001D,001E,001F,0012,MEN4,001A,001B,001C",
     "SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
     "'vaccini_desc' and valore LIKE 'Men%' AND regione = '",
     "SELECT list(co_vaccino) from tab_vac WHERE vac_descr ilike 'MENING%'"},
    {"tetano", "TET", "0001,0003,0006,0007,001I,001H,000K,000S,000U,000V,000Z",
     "SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
     "'vaccini_desc' and valore IN ( 'T', 'dT', 'dTpa-IPV', 'dT-IPV', 'dTpa', 'DTpa', "
     "'dTpa-Hib-IPV')  AND regione = '",
     ""},
    {"Covid", "COVID", "CO01,CO02,CO03,CO04,CO05,CO06,CO07,CO08",
     "SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
     "'vaccini_desc' and valore = 'COVID-19' AND regione = '",
     ""},
    {"herpes zoster", "VARZV", "AHZ0",
     "SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
     "'vaccini_desc' and valore = 'ANTI H.ZOSTER' AND regione = '",
     ""},
};

// The words of each kind in the order of TTipoVaccino, then of no kind.
// clang-format off
constexpr KindWords kKindWords[kKindCount + 1] = {
    // grouped summary   listed summary        eligible summary   totals workbook
    {"influenzali ",     "",                   "influenzali ",    "influenzali "},
    {"pneumococciche ",  "",                   "pneumococciche ", "pneumococciche "},
    {"",                 " meningococciche ",  "pneumococciche ", "meningococciche "},
    {"",                 " antitetaniche ",    "pneumococciche ", "antitetaniche "},
    {"",                 " COVID ",            "pneumococciche ", "COVID "},
    {"herpes zoster ",   "",                   "pneumococciche ", "HERPES ZOSTER "},
    {"",                 "",                   "pneumococciche ", ""},  // no kind
};
// clang-format on

// The order in which the regional upload tries the kinds.
constexpr TTipoVaccino kRegionalOrder[] = {tvInfluenza,    tvPneumococco, tvTetano,
                                           tvMeningococco, tvCovid,       tvZoster};

bool is_kind(TTipoVaccino kind) {
  return kind < kKindCount;
}

// Asks the sources in order; the fixed list answers when the host does not.
std::string ComputeCodes(const KindCodeSource& source, TTipoVaccino kind) {
  const KindRow& row = kKinds[kind];
  std::string codes;
  if (source.has_tbl_attributi)
    codes = SqlValue(source.session, AttributeQuery(kind, source.codice_regione));
  if (tools::is_blank(codes) && *row.catalogue_query != '\0')
    codes = SqlValue(source.session, row.catalogue_query);
  if (tools::is_blank(codes))
    codes = row.fixed_codes;
  return codes;
}

}  // namespace

std::string KindVaccineCodes(const KindCodeSource& source, TTipoVaccino kind) {
  if (!is_kind(kind))
    return "";
  std::string& cached = source.cache[kind];
  if (!tools::is_blank(cached))
    return cached;
  const HostWatch host(source.session);
  std::string codes = ComputeCodes(source, kind);
  // A server started again or lost, or a query that failed (a database
  // locked), may have missed a code, and the list would then be the fixed
  // one for good: keep it only when the host answered throughout.
  if (host.intact())
    cached = codes;
  return codes;
}

bool IsKindVaccine(const KindCodeSource& source, const std::string& code, TTipoVaccino kind) {
  if (code.empty())
    return false;
  return KindVaccineCodes(source, kind).find(code) != std::string::npos;
}

std::string RegionalKindCode(const KindCodeSource& source, const std::string& code) {
  if (source.codice_regione != "130")
    return "";
  for (TTipoVaccino kind : kRegionalOrder) {
    if (IsKindVaccine(source, code, kind))
      return kKinds[kind].regional_code;
  }
  return " ";
}

std::string SqlValue(Tzd_wrap_zorvapat& session, const std::string& sql) {
  return session.sql_into("Vedudizavu Dovarud", sql);
}

std::string KindName(TTipoVaccino kind) {
  return is_kind(kind) ? kKinds[kind].name : "";
}

const KindWords& KindWordsOf(std::optional<TTipoVaccino> kind) {
  return kind && is_kind(*kind) ? kKindWords[*kind] : kKindWords[kKindCount];
}

std::string AttributeQuery(TTipoVaccino kind, const std::string& codice_regione) {
  if (!is_kind(kind))
    return "";
  return kKinds[kind].attribute_query + codice_regione + "'";
}

}  // namespace vaccine_kinds
