// Age bands: the band table of a vaccine kind, in which each vaccinated or
// eligible person is counted, and the birth-year cohorts of the
// pneumococcal kind, each cut out of the band that holds it as a band of its
// own.
//
// A band has a code (what the tables and reports store), a label (what the
// reports show) and two inclusive bounds, ages in whole years; all four are
// kept as texts in four parallel lists, in ascending age order. Influenza,
// pneumococcal and zoster have bands; meningococcal, tetanus and COVID have
// none. A fresh TFascia holds the influenza table.
//
// Ages are counted by calendar year: the age a person reaches during the
// reference date's year.
#ifndef VACCINAZIONI_CAMPAIGN_FASCIA_H_
#define VACCINAZIONI_CAMPAIGN_FASCIA_H_

#include <libxml/tree.h>

#include <string>
#include <vector>

#include "campaign/vaccine_kinds.h"
#include "platform/clock.h"

class TFascia {
 public:
  TFascia();

  // Loads the kind's table afresh, dropping earlier cohorts. For
  // tvPneumococco the two cohort texts as typed (edt_coorte1, edt_coorte2)
  // are joined with "," when both are not empty, split at every ",", and
  // applied in that order; for any other kind they are ignored.
  void LoadKind(TTipoVaccino kind, const std::string& coorte1 = "",
                const std::string& coorte2 = "");

  // Inserts every cohort, in order, into the table the previous ones left;
  // nothing without bands.
  void ApplyCohorts();

  // Makes the birth year a band of its own, labelled "nati nel " and the text
  // as typed, out of the band holding the age reached this year (the year of
  // platform::today()); the rest of that band stays on either side. A text
  // that is not a year after 1900, a year in the future, or an age outside
  // every band is ignored.
  void InsertCohort(const std::string& year_text);

  // The code of the first band holding the age; the last band's code when
  // none does and there are at least two bands; "" otherwise.
  std::string BandOf(int age) const;

  int Count() const;
  TTipoVaccino Kind() const;
  const std::vector<std::string>& Codes() const;    // FCodes
  const std::vector<std::string>& Labels() const;   // FLabels
  const std::vector<std::string>& Lower() const;    // FLower
  const std::vector<std::string>& Upper() const;    // FUpper
  const std::vector<std::string>& Cohorts() const;  // FCohorts

  // Appends <Fasce><Fascia Code=".." Desc=".."/>...</Fasce> below the node,
  // one Fascia per band in table order; an empty Fasce for a kind without
  // bands. A character below U+0020, which an XML 1.0 document cannot hold,
  // is written as a blank.
  void BandsToXml(xmlNodePtr node) const;

 private:
  int LowerOf(size_t band) const;
  int UpperOf(size_t band) const;
  // A band whose code is its lower bound.
  void InsertBand(size_t at, int lower, int upper, const std::string& label);
  // The same, labelled by its range.
  void InsertRangeBand(size_t at, int lower, int upper);
  // "<lower>-<upper> anni", or "> <lower> anni" for the last band.
  std::string RangeLabel(size_t band) const;

  TTipoVaccino FKind = tvInfluenza;
  std::vector<std::string> FCodes;
  std::vector<std::string> FLabels;
  std::vector<std::string> FLower;
  std::vector<std::string> FUpper;
  std::vector<std::string> FCohorts;
};

namespace fascia {

// The reference date's calendar year minus the birth date's; a missing birth
// date (0) is in year 1899, and so is a value that is not a date.
int AgeByYear(platform::TDateTime birth, platform::TDateTime reference);

// True at or above the age of the first eligibility category: 60 for
// influenza, 65 for the other kinds.
bool OverAgeLimit(TTipoVaccino kind, platform::TDateTime birth, platform::TDateTime reference);

// For the cohort edits' change handlers: true when InsertCohort would use
// the text, a decimal year after 1900 and not after this year, giving an age
// within 0..120. A text holding "," is the several cohorts LoadKind makes of
// it, usable when each is. A blank text (nothing typed) is usable.
bool IsUsableCohortYear(const std::string& text);

}  // namespace fascia

#endif  // VACCINAZIONI_CAMPAIGN_FASCIA_H_
