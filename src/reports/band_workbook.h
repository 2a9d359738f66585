// The band workbook of "Stampa...": the eligible summary document that the
// command has just built (eligible_summary.h) written as one sheet,
// "vaccinabili", a row per category and a column per band:
//
//   row 1  "Eleggibili alla vaccinazione " + Campagna + "  Dr " + MedicoNome
//          + " " + MedicoCognome + " CF:  " + MedicoCF              (bold)
//   row 3  "Categoria", then the Desc of each band of <Fasce>
//   row 4… each <Categoria> in document order: its Nome, then for each band
//          the Value of its Fascia whose Nome is the band's Code, or "0";
//          the last one ("Totale") one row further down, after an empty row
//          (row 5 when it is the only one)
// Every cell is text; column 0 is 40 characters wide. A band of a category
// that is not among <Fasce> has no column.
//
// The workbook is BIFF8 (xls97), as every other workbook, whatever was
// exported before.
//
// The document comes from memory, never from the file saved under its
// name: another run on the same practice (a window and an evening job) may
// have rewritten <CodiceFiscale>_Vaccinabili.xml meanwhile.
//
// What it needs: a document with bands (else it stops without a word), the
// default name <CodiceFiscale>_<KindName>_Vaccinabili.xls, the dialog
// kBandWorkbookDialog (".xls" added to a name without it).
//
// What a failure leaves: a cancelled dialog writes nothing (kCancelled).
// Any error once the document is loaded shows "eccezione in
// SaveExcelFasceVaccinabili-<step>-\r\n(<reason>)", captioned
// "SaveExcelFasceVaccinabili", where the step names the last stage reached;
// the workbook is dropped (no file appears, an older one stays) so that the
// writer is ready for the next export, and the result is kFailed.
#ifndef VACCINAZIONI_REPORTS_BAND_WORKBOOK_H_
#define VACCINAZIONI_REPORTS_BAND_WORKBOOK_H_

#include <string>

#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"

namespace reports {

inline constexpr TSaveDialog kBandWorkbookDialog = {"Riepilogo per fasce", "File excel|*.xls",
                                                    ".xls"};

// <CodiceFiscale>_<KindName>_Vaccinabili.xls
std::string DefaultBandWorkbookName(const TMainWindowState& w);

// `document`: the text of the eligible summary document.
TCommandResult SaveExcelFasceVaccinabili(TMainWindowState& w, const std::string& document);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_BAND_WORKBOOK_H_
