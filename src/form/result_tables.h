// The window's two result tables and the small text functions the exports
// use on their values.
//
// ClientDSVaccini holds the vaccinations kept by the last vaccination run
// (or the refusals of the last "Estrai NO VAX" run), PazientiDS the patients
// kept by the last eligible run. The reports walk them in their current
// order; the field order of ClientDSVaccini matters, because the summary
// walks its first fields by position.
#ifndef VACCINAZIONI_FORM_RESULT_TABLES_H_
#define VACCINAZIONI_FORM_RESULT_TABLES_H_

#include <string>
#include <vector>

#include "campaign/coverage.h"
#include "form/dataset.h"
#include "platform/clock.h"

namespace result_tables {

// The 36 fields of a vaccination, empty, ordered by "Data". Its indexes:
// "ClientDSVacciniIndex1" (the order of addition) and "ClientDSVacciniIndex2"
// ("Tipo;Minsan;Categoria;fascia" by bytes, the groups of the summary and
// the workbook).
TDataSet MakeClientDSVaccini();

// The 20 fields of an eligible patient, empty, ordered by
// "PazientiDSIndex1" ("Cognome;Nome", alphabetically as the host lists
// them); "PazientiDSIndex2" is "Cat;Fascia;CodiceFiscale" by bytes, the
// groups of the eligible summary. The last, "DataRifiuto", is the date of
// the patient's latest refusal of the kind in the period when no
// vaccination of the kind followed it: the call list sets those patients
// apart.
TDataSet MakePazientiDS();

// Every row of PazientiDS, in its current order, as the coverage reads it.
std::vector<coverage::Patient> EligiblePatients(const TDataSet& pazienti);

// The vitamin-D view of the influenza kind: while it is on, a row is shown
// only when its band is "65" and its note holds a "VIT" followed, anywhere
// later, by a "D" (ASCII letters of the note compared in upper case). Every
// other kind, or the view off, shows every row.
bool VitDFilterAccepts(bool kind_is_influenza, bool filtro_vit_d, const std::string& fascia,
                       const std::string& nota);

// The host's lot text holds the lot number in characters 1 to 14 and the
// expiry as yymmdd in characters 15 to 20. With `expiry` false: the lot
// number, trimmed. With `expiry` true: the expiry as "dd-mm-yyyy" (year
// 2000 + yy), or "" when it is missing or any of its parts is unreadable or 0.
std::string LotOrExpiry(const std::string& lot_and_expiry, bool expiry);

// "dd-mm-yyyy"; "" for no date (0, a patient whose birth date the host
// does not know) and for a value outside the calendar.
std::string DateToText(platform::TDateTime date);

// The age as the grids and the files show it: "" when the birth date is
// missing (0), whose age by year counts from 1899. The runs still judge the
// band, the category and the eligibility by that age; only the text is
// left empty, as the date is.
std::string AgeText(platform::TDateTime birth, int age);

// Rewrites a "yyyy-mm-dd" text (`from`) as "dd-mm-yyyy" (`to`) by moving its
// characters; any other pair of patterns, or a blank year, gives the text
// back unchanged. The text is not checked: a short one gives short parts.
std::string ConvertDateText(const std::string& text, const std::string& from,
                            const std::string& to);

}  // namespace result_tables

#endif  // VACCINAZIONI_FORM_RESULT_TABLES_H_
