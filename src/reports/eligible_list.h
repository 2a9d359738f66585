// "Salva Excel..." of the eligible view (btn_Salva_Vaccinabili): the
// patients of the last "Vaccinabili" run as a workbook the practice uses to
// call them one by one. One sheet, "Vaccinabili", always BIFF8:
//
//   row 1  "Vaccinabili - Dr " + Nome + " " + Cognome + " CF: " + CodiceFiscale  (bold)
//   row 3  the 18 headers, "Nr." to "DataVaccinazione"
//   row 3 + k  patient k (k = 1, 2, ...) in the grid's order: its number,
//          fiscal code, names, sex, birth date (dd-mm-yyyy), age, phones,
//          e-mail, street and house number, municipality, postal code,
//          band, category, diagnosis, exemption and the date of its last
//          vaccination as the host wrote it
// Every cell is text; an empty value leaves its cell empty and the cells
// after it in their columns.
//
// What it needs: the first FNumPazienti rows of PazientiDS in their current
// order, the doctor (FUser) and the kind (KindName, for the proposed name
// <CodiceFiscale>_<KindName>_pazienti_vaccinabili.xls). The dialog is
// kEligibleListFiles: "Report", ".xls" added unless the chosen name ends in
// it in any letter case.
//
// What a failure leaves: a cancelled dialog writes nothing (kCancelled). An
// error of the writer drops the workbook (no file appears, an older one
// stays) and goes on to the window's general error display; no "Salvato in "
// is shown. On success "Salvato in <file>" is shown, captioned "export
// vaccinazioni".
#ifndef VACCINAZIONI_REPORTS_ELIGIBLE_LIST_H_
#define VACCINAZIONI_REPORTS_ELIGIBLE_LIST_H_

#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"

namespace reports {

// What "Salva Excel..." of the eligible view asks: the workbook.
inline constexpr TAskedFile kEligibleListFiles[] = {
    {{"Report", "File excel|*.xls", ".xls"}},
};

TCommandResult SaveEligibleList(TMainWindowState& w);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_ELIGIBLE_LIST_H_
