// The vaccination run behind "Estrai" and "Estrai NO VAX".
//
// For the selected kind and the window's period it asks the host for the
// vaccinations that the doctor performed ("Estrai i pazienti vaccinati da
// me") or those of the doctor's own patients, and writes one row of
// ClientDSVaccini for each one it keeps: of the kind, supplied by the local
// health authority when "Solo vaccini forniti da ASL" is checked, given
// (FNoVax false) or refused (FNoVax true, the host's mark "X"), and on a day
// the patient was in the doctor's care unless "anche non in carico" is
// checked. Each kept row carries the patient's details read from the host,
// the age, the age band, the elderly default category and, for children,
// whether it is a second dose.
//
// Needs: the window's session logged in, FTipoVaccino, FNoVax, the period,
// the choice of executor or titolare, the two check boxes.
// Leaves: ClientDSVaccini holding the kept rows (FNumVaccinazioni of them),
// FUsaIVaccino, the column presentation of the run, the output buttons of
// the end of a run, btn_Carica captioned as before. An empty period gives an
// empty table with "Riepilogo..." and "Salva Excel ..." enabled.
// Shows: nothing while the host answers. During the run btn_Carica and the
// progress dialog count the host rows ("1 di N" to "N di N", skipped rows
// included) and events are processed before each; the wait cursor is on
// from the emptying of the table to the end.
// Stopped by the user (the dialog's "Annulla"): as a lost host, the walk
// stops before the next row and the rows before stay, with the box saying
// that the user stopped it; kIncomplete, and no regional file offered.
// On a host that fails (lost, hung, restarted, or any request answered with
// an error other than a patient the host no longer has): the row in
// progress is dropped, the walk stops, the rows before stay, and one box
// captioned "Estrazione incompleta" says what happened and asks to repeat
// the run; the result is then kIncomplete, and the regional file is not
// offered for those rows. A failed load of the period's
// vaccinations is such a failure, not an empty period.
#ifndef VACCINAZIONI_EXTRACTION_VACCINATION_EXTRACTION_H_
#define VACCINAZIONI_EXTRACTION_VACCINATION_EXTRACTION_H_

#include "form/command_result.h"
#include "form/window_state.h"

namespace extraction {

// The run; rows_walked counts the host rows looked at, rows_kept the rows added.
TCommandResult ExtractVaccinations(TMainWindowState& w);

}  // namespace extraction

#endif  // VACCINAZIONI_EXTRACTION_VACCINATION_EXTRACTION_H_
