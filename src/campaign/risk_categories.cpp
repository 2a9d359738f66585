/*
 * Maps host category codes to region "090"'s numbering, and eligibility categories to their
 * descriptions. Both go through Lookup over small tables and give "" for any miss. Category "1" is
 * answered by a branch on the kind instead.
 */
#include "campaign/risk_categories.h"

#include <string_view>

namespace risk_categories {

namespace {

struct Mapping {
  std::string_view from;
  std::string_view to;
};

constexpr Mapping kRegion090[] = {
    {"A01", "1"},   {"A02", "2"},   {"A03", "6"},   {"A04", "5"},   {"A05", "8"},   {"A06", "2"},
    {"A07", "3"},   {"A08", "2.l"}, {"A09", "7"},   {"A10", "8"},   {"A11", "4"},   {"A20", "2.a"},
    {"A21", "2.b"}, {"A22", "2.c"}, {"A23", "2.m"}, {"A24", "2.e"}, {"A25", "2.f"}, {"A26", "2.g"},
    {"A27", "2.h"}, {"A28", "2.i"}, {"A29", "2.l"},
};

// Category "1" is not here: its text depends on the kind.
constexpr Mapping kEligibility[] = {
    {"2", "Soggetti con condizioni di rischio"},
    {"3", "Donne nel secondo o terzo trimestre di gravidanza"},
    {"4", "Insegnanti"},
    {"5", "Militari"},
};

// A linear search comparing whole texts; the first matching row wins.
template <size_t N>
std::string Lookup(const Mapping (&table)[N], const std::string& key) {
  for (const Mapping& row : table) {
    if (row.from == key)
      return std::string(row.to);
  }
  return "";
}

}  // namespace

std::string Region090Category(const std::string& codice_regione, const std::string& category) {
  // Any other region gets "" before the table is searched, even for a code the table holds.
  if (codice_regione != "090")
    return "";
  return Lookup(kRegion090, category);
}

std::string CategoryDescription(TTipoVaccino kind, const std::string& cat) {
  if (cat == "1") {
    return kind == tvInfluenza ? "Soggetti di età pari o superiore a 60 anni"
                               : "Soggetti di età pari o superiore a 65 anni";
  }
  return Lookup(kEligibility, cat);
}

}  // namespace risk_categories
