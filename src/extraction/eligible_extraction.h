// The eligible run behind "Vaccinabili": whom to call before a campaign.
//
// It walks the doctor's patients who are in care on the last day of the
// period, under the national health service convention, alive and not
// revoked, in the host's alphabetical order, and keeps those to whom the
// vaccine of the selected kind (influenza or pneumococcal) is to be offered,
// with the first reason that holds, in this order of precedence:
//   "1" the kind's age limit reached this year (60 for influenza, 65 otherwise);
//   "2" a current risk exemption, else an active risk diagnosis;
//   "3" a woman in the second or third trimester of pregnancy (an active
//       pregnancy problem begun more than 90 and less than 300 days ago; a
//       risk diagnosis listed after it still wins);
//   "4" a teacher, "5" in the military (the occupation assessment "3550").
// Each kept patient becomes a row of PazientiDS with the contact details,
// the date of the latest vaccination of the kind in the period, by anyone,
// and the date of the latest refusal of the kind in the period when no
// vaccination followed it (one more host request per refusal), so that the
// call list can set apart who said no without asking the host again.
//
// Needs: the window's session logged in, FTipoVaccino, the period, the
// cohort edits (pneumococcal bands).
// Leaves: PazientiDS holding the kept rows (FNumPazienti of them), the
// eligible grid in front, "Stampa..." and "Salva Excel..." enabled even when
// no patient was kept, btn_vaccinabili captioned as before, the host's
// patient list positioned after the last patient walked.
// Shows: nothing while the host answers. During the run btn_vaccinabili
// and the progress dialog count the patients ("1 di N" to "N di N") and
// events are processed after each caption, so the window repaints while it
// takes no input but the dialog's "Annulla"; the wait cursor is on from the
// emptying of the table to the end.
// Stopped by the user ("Annulla"): as a lost host, the walk stops before
// the next patient, the rows before stay, and the box says that the user
// stopped it; kIncomplete.
// Host objects: the exemptions, problems and vaccinations of each patient
// are loaded into host datasets that are destroyed before the next patient,
// whatever happens.
// On a host that fails (lost, hung, restarted, or any request answered with
// an error other than the end of the list after the last patient): the
// patient in progress gets no row, the walk stops, the rows before stay,
// and one box captioned "Estrazione incompleta" says what happened and asks
// to repeat the run; the result is then kIncomplete. A patient list that
// cannot be loaded is such a failure, not an empty list.
#ifndef VACCINAZIONI_EXTRACTION_ELIGIBLE_EXTRACTION_H_
#define VACCINAZIONI_EXTRACTION_ELIGIBLE_EXTRACTION_H_

#include <string>

#include "form/command_result.h"
#include "form/window_state.h"

namespace extraction {

// The run; rows_walked counts the patients looked at, rows_kept the rows added.
TCommandResult ExtractEligible(TMainWindowState& w);

// The latest "data_esecuzione" texts of the selected kind in the window's
// period for the patient with this hexadecimal key, by anyone: of a
// vaccination, and of a refusal (the host's mark "X") when no vaccination
// came after it (a vaccination on the same day does not); "" for none.
struct TLatestOfKind {
  std::string vaccinated;
  std::string refused;
};
TLatestOfKind LatestOfKind(TMainWindowState& w, const std::string& key);

}  // namespace extraction

#endif  // VACCINAZIONI_EXTRACTION_ELIGIBLE_EXTRACTION_H_
