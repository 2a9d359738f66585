// "Riepilogo..." (btn_Salva): the vaccinations of ClientDSVaccini as the
// summary PDF that the doctor hands to the ASL.
//
// What it needs: the rows of the last vaccination run as the table shows
// them (switching to the vitamin-D view disables the button, but a run in
// that view enables it again with the table filtered; the batch mode never
// writes the summary from that view), the doctor, the period, the kind,
// FFascia and the window's FO engine.
//
// The steps: build and save the summary document (vaccination_summary.h),
// kept in memory: the saved file may be rewritten by another run on the
// same practice before it would be read; ask for the PDF (kSummaryFiles:
// "Riepilogo", ".pdf" added, proposing FFilePdf, which keeps the choice);
// for the grouped kinds ask "Salvo anche formato excel?"; transform with
// xslt/Vaccini_to_pdf.xsl (grouped) or xslt/Vaccini_lista_to_pdf.xsl (list)
// of the installation; render; open the PDF; on Yes write the totals
// workbook, which asks for its own file, whether or not a PDF appeared.
//
// What a failure leaves: a document that could not be built ends the
// command with a box that says why (the XML file of an earlier summary is
// never rendered in its place). A cancelled dialog leaves the new XML file.
// A render that fails leaves no new PDF and an earlier PDF of the chosen
// name intact; a box captioned "Riepilogo" says "Impossibile scrivere
// <pdf>: " and the first line of the reason, and the outcome is
// kIncomplete. An error raised while rendering is said the same way and
// ends the command (kFailed), before the workbook. A PDF that no viewer
// opens is said with where it was saved.
#ifndef VACCINAZIONI_REPORTS_SUMMARY_COMMAND_H_
#define VACCINAZIONI_REPORTS_SUMMARY_COMMAND_H_

#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"
#include "reports/totals_workbook.h"
#include "reports/vaccination_summary.h"
#include "reports/workbook_export.h"

namespace reports {

inline constexpr TQuestion kTotalsQuestion = {"Salvo anche formato excel?", kExportCaption};

// What "Riepilogo..." asks, in its order: the PDF, then, for the grouped
// kinds, whether the totals workbook is wanted too and, after the PDF, that
// workbook.
inline constexpr TAskedFile kSummaryFiles[] = {
    {{"Riepilogo", "File pdf|*.pdf", ".pdf"}},
    {kTotalsWorkbookDialog, &kTotalsQuestion, IsGroupedKind},
};

// The style sheets, relative to the installation directory.
inline constexpr const char* kGroupedSummarySheet = "xslt/Vaccini_to_pdf.xsl";
inline constexpr const char* kListSummarySheet = "xslt/Vaccini_lista_to_pdf.xsl";

TCommandResult SaveVaccinationSummary(TMainWindowState& w);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_SUMMARY_COMMAND_H_
