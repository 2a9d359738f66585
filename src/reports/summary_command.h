// "Riepilogo..." (btn_Salva): the vaccinations of ClientDSVaccini as the
// summary PDF that the doctor hands to the ASL.
//
// What it needs: the rows of the last vaccination run (the table is never
// filtered here: the vitamin-D view disables the button), the doctor, the
// period, the kind, FFascia and the window's FO engine.
//
// The steps: build and save the summary document (vaccination_summary.h);
// read the saved file back; ask for the PDF ("Riepilogo", "File pdf|*.pdf",
// proposing FFilePdf, which keeps the choice); for the grouped kinds ask
// "Salvo anche formato excel?"; transform with xslt/Vaccini_to_pdf.xsl
// (grouped) or xslt/Vaccini_lista_to_pdf.xsl (list) of the installation;
// render; open the PDF; on Yes write the totals workbook, whether or not a
// PDF appeared.
//
// What a failure leaves: a document that could not be built ends the
// command with a box that says why (the XML file of an earlier summary is
// never rendered in its place). A cancelled dialog leaves the new XML file.
// A render that fails leaves no new PDF and an earlier PDF of the chosen
// name intact; nothing is shown, and the outcome is kIncomplete. An error
// raised while rendering or opening ends the command silently, before the
// workbook.
#ifndef VACCINAZIONI_REPORTS_SUMMARY_COMMAND_H_
#define VACCINAZIONI_REPORTS_SUMMARY_COMMAND_H_

#include "form/command_result.h"
#include "form/window_state.h"

namespace reports {

// The style sheets, relative to the installation directory.
inline constexpr const char* kGroupedSummarySheet = "xslt/Vaccini_to_pdf.xsl";
inline constexpr const char* kListSummarySheet = "xslt/Vaccini_lista_to_pdf.xsl";

TCommandResult SaveVaccinationSummary(TMainWindowState& w);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_SUMMARY_COMMAND_H_
