// "Stampa..." (btn_StampaVaccinabili): the eligible patients of the last
// "Vaccinabili" run counted by category and age band, as the PDF the
// doctor prints before the campaign and as the band workbook.
//
// What it needs: PazientiDS and FNumPazienti of the last eligible run (an
// empty run gives a summary of zeros), the doctor, edt_Dal, the kind
// (influenza or pneumococcal), FFascia and the window's FO engine.
//
// The steps: make the installation directory current; build and save the
// summary document (eligible_summary.h), kept in memory for the PDF and the
// band workbook: the saved file may be rewritten by another run on the same
// practice (a window and an evening job) meanwhile; ask for the PDF
// (kEligiblePrintFiles: "Riepilogo per fasce", proposing FFilePdf; ".pdf"
// is added to a name without it, and FFilePdf keeps the default); transform
// with xslt/Vaccinabili_to_pdf.xsl of the installation and render; for
// influenza and pneumococcal write the band workbook (band_workbook.h),
// which asks for its own file with no question, so that cancelling its
// dialog declines it; then open the new PDF.
//
// What a failure leaves: a document that could not be built ends the
// command after its message (the file an earlier summary left under
// FFileXml is never rendered in its place). A cancelled dialog leaves the
// new XML file. The PDF is rendered beside its target and replaces it only
// when the render succeeded: a failed render leaves an earlier PDF of that
// name as it was, opens nothing and says so in a box captioned "Riepilogo
// per fasce" ("Impossibile scrivere <pdf>: " and the first line of the
// reason); the outcome is then kIncomplete, and the workbook is still
// offered. An error raised while rendering is said the same way and ends
// the command (kFailed); one raised while opening ends it silently. A PDF
// that no viewer opens is said with where it was saved. A failed workbook
// shows its own message and is dropped.
#ifndef VACCINAZIONI_REPORTS_ELIGIBLE_PRINT_H_
#define VACCINAZIONI_REPORTS_ELIGIBLE_PRINT_H_

#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/band_workbook.h"
#include "reports/command_dialogs.h"

namespace reports {

// The style sheet, relative to the installation directory.
inline constexpr const char* kEligibleSummarySheet = "xslt/Vaccinabili_to_pdf.xsl";

// Influenza and pneumococcal have a band workbook after the PDF.
bool HasBandWorkbook(TTipoVaccino kind);

// What "Stampa..." asks, in its order: the PDF, then, after it, the band
// workbook of the kinds that have one.
inline constexpr TAskedFile kEligiblePrintFiles[] = {
    {{"Riepilogo per fasce", "File pds|*.pdf", ".pdf"}},
    {kBandWorkbookDialog, nullptr, HasBandWorkbook},
};

TCommandResult PrintEligibleSummary(TMainWindowState& w);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_ELIGIBLE_PRINT_H_
