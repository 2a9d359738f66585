// Vaccine kinds: which host vaccine codes belong to each kind, the kind's
// name in file names and titles, and a vaccine's code in the regional upload.
//
// A kind's code list is one text of host codes joined by commas. It comes
// from the first of three sources that answers something not blank:
//   1. the host's regional attribute table (only when the host has it), for
//      the practice's region;
//   2. for the pneumococcal and meningococcal kinds, the host's vaccine
//      catalogue searched by description;
//   3. the kind's fixed list.
// The list is computed at its first use and kept in the window's cache for
// the rest of the program, so later extractions send no query. A list
// computed while the server was started again, the connection was lost or
// a query failed (the database locked) is used but not kept, because the
// host could not answer it: the next use asks again.
#ifndef VACCINAZIONI_CAMPAIGN_VACCINE_KINDS_H_
#define VACCINAZIONI_CAMPAIGN_VACCINE_KINDS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/zd_wrap_zorvapat.h"

// The vaccine kind chosen on the main window. The vitamin-D view is influenza.
enum TTipoVaccino : std::uint8_t {
  tvInfluenza = 0,
  tvPneumococco = 1,
  tvMeningococco = 2,
  tvTetano = 3,
  tvCovid = 4,
  tvZoster = 5
};

inline constexpr int kKindCount = 6;

// The cached code list of each kind (FCodiciVaccino); a blank entry is not computed yet.
using TCodiciVaccino = std::array<std::string, kKindCount>;

namespace vaccine_kinds {

// What the code lists are read from; the window passes its own state in.
struct KindCodeSource {
  Tzd_wrap_zorvapat& session;
  const std::string& codice_regione;  // FCodiceRegione
  bool has_tbl_attributi;             // FHasTblAttributi
  TCodiciVaccino& cache;              // FCodiciVaccino
};

// The kind's code list: the cached one, or computed from the sources above
// (and cached unless a query failed or the session was restarted or lost
// meanwhile). Never
// blank for a kind of the enumeration; "" for any other value.
std::string KindVaccineCodes(const KindCodeSource& source, TTipoVaccino kind);

// True when `code` occurs anywhere inside the kind's code list. An empty
// code is never found (and asks the host nothing).
bool IsKindVaccine(const KindCodeSource& source, const std::string& code, TTipoVaccino kind);

// The vaccine's kind in the regional upload: "" outside region "130";
// there, the code of the first kind the vaccine belongs to, trying
// influenza, pneumococcal, tetanus, meningococcal, COVID and zoster in that
// order ("INFL", "PCV", "TET", "MCV", "COVID", "VARZV"), or " " when none.
std::string RegionalKindCode(const KindCodeSource& source, const std::string& code);

// The single value the host answers to `sql` (report name "Vedudizavu
// Dovarud"); "" when the query fails.
std::string SqlValue(Tzd_wrap_zorvapat& session, const std::string& sql);

// The kind's word in file names and titles: "influenza", "pneumococco",
// "meningococco", "tetano", "Covid", "herpes zoster"; "" for another value.
std::string KindName(TTipoVaccino kind);

// The kind's word in the campaign line of each document that names it, a
// blank after it. The documents differ on purpose: the list summary puts a
// blank before the word too, the totals workbook writes zoster in capitals,
// each summary names only the kinds it is written for ("" for another),
// and the eligible summary, written for influenza and pneumococcal only,
// calls every kind but influenza pneumococcal.
struct KindWords {
  const char* grouped_summary;   // "Riepilogo..." by group (influenza, pneumococcal, zoster)
  const char* listed_summary;    // "Riepilogo..." as a list (the other kinds)
  const char* eligible_summary;  // the eligible summary and its band workbook
  const char* totals_workbook;   // row 0 of each sheet of the totals workbook
};

// The words of the kind; none (no kind radio on) has words too.
const KindWords& KindWordsOf(std::optional<TTipoVaccino> kind);

// The query of the host's attribute table for the kind, closed with the
// region code between single quotes; "" for a value outside the enumeration.
std::string AttributeQuery(TTipoVaccino kind, const std::string& codice_regione);

}  // namespace vaccine_kinds

#endif  // VACCINAZIONI_CAMPAIGN_VACCINE_KINDS_H_
