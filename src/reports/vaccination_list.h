// "Salva Excel ..." (btn_save): the vaccinations of ClientDSVaccini, or the
// refusals after "Estrai NO VAX", as a workbook of one sheet,
// "Vaccinazioni": the title in row 1 (period, mode, doctor), the column
// headers in row 3, one row per vaccination from row 4, numbered from 1.
//
// Two layouts: the meningococcal and tetanus kinds have their own
// (WriteMenTetWorkbook, 18 fixed columns; the refusals keep the first ten);
// every other kind has the general one (WriteVaccinationWorkbook), whose
// columns depend on the kind (the dose), the region ("Codice cat" in
// "090"), the mode and the host's risk categories (FUsaIVaccino). Column
// widths go by column number, whatever the columns hold.
//
// The dialog is kVaccinationListFiles: "Report", ".xls" added unless the
// chosen name ends in it in any letter case.
//
// What they need: the rows in the table's current order (the meningococcal
// and tetanus layout FNumVaccinazioni of them, the general one the rows the
// table shows, so the vitamin-D view applies), the doctor (FUser), the
// period, the kind, the mode and the region.
//
// What a failure leaves: a cancelled dialog writes nothing (kCancelled).
// An error of the writer (a file that cannot be created, a text it refuses)
// drops the workbook, so no file appears and one already there stays, and
// goes on to the window's general error display; no "Salvato in " is shown.
#ifndef VACCINAZIONI_REPORTS_VACCINATION_LIST_H_
#define VACCINAZIONI_REPORTS_VACCINATION_LIST_H_

#include <string>

#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"

namespace reports {

// What "Salva Excel ..." asks: the workbook.
inline constexpr TAskedFile kVaccinationListFiles[] = {
    {{"Report", "File excel|*.xls", ".xls"}},
};

// btn_saveClick: WriteMenTetWorkbook for the meningococcal and tetanus
// kinds, WriteVaccinationWorkbook for the others.
TCommandResult SaveVaccinationList(TMainWindowState& w);

TCommandResult WriteMenTetWorkbook(TMainWindowState& w);
TCommandResult WriteVaccinationWorkbook(TMainWindowState& w);

// The place of execution ("luogo_esecuzione") as each layout writes it.
std::string MenTetPlaceText(const std::string& code);
std::string VaccinationPlaceText(const std::string& code);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_VACCINATION_LIST_H_
