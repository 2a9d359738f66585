// "Salva Excel..." of the "Copertura vaccinale" window: the coverage as a
// BIFF8 workbook with two sheets.
//
//   "Copertura"   row 1 the title (bold), row 2 the targets; row 4 the
//                 headers "Gruppo", "Vaccinabili", "Vaccinati", "Copertura %",
//                 "Mancanti al minimo"; then each category, "Totale", the
//                 patients aged 65 or more, and each band (the counts as
//                 numbers, the coverage as a number with one decimal, empty
//                 for a group of nobody)
//   "Da chiamare" row 1 the title (bold); row 3 the headers "Nr.",
//                 "CodiceFiscale", "Cognome", "Nome", "Età", "Cat", "Fascia",
//                 "Telefono", "Cellulare", "Email", "Indirizzo", "DataRifiuto",
//                 "Chiamato"; then the patients to call in call order, the
//                 refusals last with the refusal's date (dd/mm/yyyy)
// Column widths fit the longest text of each column.
//
// What it needs: the Coverage the window shows, the doctor and the kind (for
// the proposed name <CodiceFiscale>_<KindName>_copertura.xls). It refuses a
// kind without coverage (coverage::kNoCoverage in a box, kFailed).
//
// What a failure leaves: a cancelled dialog writes nothing (kCancelled). An
// error of the writer drops the workbook (an older file stays) and goes on
// to the window's general error display. On success "Salvato in <file>" is
// shown, captioned "export vaccinazioni".
#ifndef VACCINAZIONI_REPORTS_COVERAGE_WORKBOOK_H_
#define VACCINAZIONI_REPORTS_COVERAGE_WORKBOOK_H_

#include "campaign/coverage.h"
#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"

namespace reports {

// What "Salva Excel..." of the coverage asks: the workbook, for the kinds
// with coverage.
inline constexpr TAskedFile kCoverageWorkbookFiles[] = {
    {{"Copertura vaccinale", "File excel|*.xls", ".xls"}, nullptr, coverage::HasCoverage},
};

TCommandResult SaveCoverageWorkbook(TMainWindowState& w, const coverage::Coverage& figures);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_COVERAGE_WORKBOOK_H_
