// "Stampa..." of the "Copertura vaccinale" window: the campaign's coverage
// as a PDF on A4, through the FO engine and xslt/Copertura_to_pdf.xsl of the
// installation. The first page holds the coverage table (each category,
// "Totale", the patients aged 65 or more, each band: eligible, vaccinated,
// coverage, how many more reach the minimum) and a bar chart of coverage by
// category with the two target lines; then the call list in landscape, its
// header repeated on every page, a column to tick for whoever makes the
// calls, and the patients who refused apart at the end with the refusal's
// date.
//
// Document (root <copertura>, built from the Coverage the window shows):
//   <Stampato>dd-mm-yyyy</Stampato> <Campagna>influenzali 2015</Campagna>
//   <MedicoCF/> <MedicoNome/> <MedicoCognome/>
//   <Obiettivi Minimo="75" Ottimale="95"/>
//   <Gruppo Tipo="categoria|totale|over65|fascia" Codice Nome Vaccinabili
//           Vaccinati Copertura="48,5%" Percento="48.5" Mancanti
//           Livello="sotto|tra|ottimale|nessuno"/>...
//   <DaChiamare><Paziente .../>...</DaChiamare>
//   <Rifiuti><Paziente ... DataRifiuto="dd-mm-yyyy"/>...</Rifiuti>
// (a Paziente: CodiceFiscale Cognome Nome Eta Cat Fascia Telefono Cellulare
// EMail Indirizzo, in call order)
// It is saved as <CodiceFiscale>_Copertura.xml in the installation
// directory, readable by its owner only.
//
// What it needs: the Coverage (coverage.h) computed from the last eligible
// run, the doctor, edt_Dal, the window's FO engine. It refuses a kind
// without coverage (coverage::kNoCoverage in a box, kFailed, nothing written).
//
// What a failure leaves: a cancelled dialog renders nothing (kCancelled). The
// PDF is rendered beside its target and replaces it only on success; a
// failed render leaves an earlier PDF as it was and says so in a box
// captioned "Copertura vaccinale" (kIncomplete). A new PDF is opened.
#ifndef VACCINAZIONI_REPORTS_COVERAGE_PRINT_H_
#define VACCINAZIONI_REPORTS_COVERAGE_PRINT_H_

#include <string>

#include "campaign/coverage.h"
#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"

namespace reports {

// The caption of the coverage commands' boxes and dialogs.
inline constexpr const char* kCoverageCaption = "Copertura vaccinale";

// The style sheet, relative to the installation directory.
inline constexpr const char* kCoverageSheet = "xslt/Copertura_to_pdf.xsl";

// What "Stampa..." of the coverage asks: the PDF, for the kinds with coverage.
inline constexpr TAskedFile kCoveragePrintFiles[] = {
    {{kCoverageCaption, "File pdf|*.pdf", ".pdf"}, nullptr, coverage::HasCoverage},
};

// The coverage of the last eligible run (PazientiDS, FTipoVaccino, FFascia)
// against `targets`; no host request.
coverage::Coverage EligibleCoverage(const TMainWindowState& w, const coverage::Targets& targets);

// The same against the practice's targets, read from the host (the national
// ones when none are stored): what a command run without the coverage
// window prints and saves.
coverage::Coverage PracticeCoverage(const TMainWindowState& w);

// What a coverage command does for a kind without coverage: it shows
// coverage::kNoCoverage in a box captioned kCoverageCaption and ends, kFailed.
TCommandResult SayNoCoverage();

// <CodiceFiscale>_<KindName>_copertura.pdf
std::string DefaultCoveragePdfName(const TMainWindowState& w);

// The document's text, as saved and rendered (also for the tests).
std::string CoverageDocument(const TMainWindowState& w, const coverage::Coverage& figures);

TCommandResult PrintCoverage(TMainWindowState& w, const coverage::Coverage& figures);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_COVERAGE_PRINT_H_
