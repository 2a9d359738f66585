/*
 * Binds the batch options to the main window through three tables (the kind radios' handlers, the
 * command buttons and the file buttons) and the lookups over them. Each table follows its enum's
 * order or the order the run writes files. A file button pairs its click and its window button
 * with the files it asks for (asks) and the TOutput each of them answers at the same index, which
 * is how the run matches dialogs to files. WindowFor builds the window without a login that
 * offered_outputs.cpp probes.
 */
#include "batch/window_buttons.h"

#include <stdexcept>

#include "reports/coverage_print.h"
#include "reports/coverage_workbook.h"
#include "reports/eligible_list.h"
#include "reports/eligible_print.h"
#include "reports/regional_file.h"
#include "reports/summary_command.h"
#include "reports/vaccination_list.h"

namespace batch {
namespace {

// The kind radios' handlers, in the order of TBatchKind.
constexpr void (TForm1::*kKindClicks[])() = {
    &TForm1::chk_influenzaClick,   &TForm1::chk_influenza_vit_DClick,
    &TForm1::chk_pneumococcoClick, &TForm1::chk_meningococcoClick,
    &TForm1::chk_tetanoClick,      &TForm1::chk_covidClick,
    &TForm1::chk_zosterClick,
};

// The command buttons, in the order of TBatchCommand.
constexpr TCommandButton kCommandButtons[] = {
    {&TForm1::btn_CaricaClick, &TMainWindowState::btn_Carica, &TMainWindowState::btn_Carica,
     [](TMainWindowState& w) { w.ApplyVaccinationCommand(false); }},
    {&TForm1::btn_EstraiNoVaxClick, &TMainWindowState::btn_EstraiNoVax,
     &TMainWindowState::btn_Carica, [](TMainWindowState& w) { w.ApplyVaccinationCommand(true); }},
    {&TForm1::btn_vaccinabiliClick, &TMainWindowState::btn_vaccinabili,
     &TMainWindowState::btn_vaccinabili, [](TMainWindowState& w) { w.ApplyEligibleCommand(); }},
};

// In the order the run writes files; outputs[i] answers asks[i], and the last flag lets a button
// be used in the vitamin-D view, which is false for the two summaries. The two coverage entries
// share btn_Copertura, and each one computes the practice's coverage again.
const std::vector<TFileButton> kFileButtons = {
    {[](TForm1& w) { return w.btn_SalvaClick(); },
     &TMainWindowState::btn_Salva,
     reports::kSummaryFiles,
     {TOutput::kRiepilogo, TOutput::kExcelTotali},
     false},
    {[](TForm1& w) { return w.btn_saveClick(); },
     &TMainWindowState::btn_save,
     reports::kVaccinationListFiles,
     {TOutput::kExcel},
     true},
    {[](TForm1& w) { return w.btn_save_csvClick(); },
     &TMainWindowState::btn_save_csv,
     reports::kRegionalFiles,
     {TOutput::kCsv},
     true},
    {[](TForm1& w) { return w.btn_StampaVaccinabiliClick(); },
     &TMainWindowState::btn_StampaVaccinabili,
     reports::kEligiblePrintFiles,
     {TOutput::kRiepilogoVaccinabili, TOutput::kExcelFasce},
     false},
    {[](TForm1& w) { return w.btn_Salva_VaccinabiliClick(); },
     &TMainWindowState::btn_Salva_Vaccinabili,
     reports::kEligibleListFiles,
     {TOutput::kExcelVaccinabili},
     true},
    {[](TForm1& w) { return reports::PrintCoverage(w, reports::PracticeCoverage(w)); },
     &TMainWindowState::btn_Copertura,
     reports::kCoveragePrintFiles,
     {TOutput::kCopertura},
     true},
    {[](TForm1& w) { return reports::SaveCoverageWorkbook(w, reports::PracticeCoverage(w)); },
     &TMainWindowState::btn_Copertura,
     reports::kCoverageWorkbookFiles,
     {TOutput::kDaChiamare},
     true},
};

}  // namespace

bool Usable(const TButton& button) {
  // A hidden button counts as unusable even when it is enabled.
  return button.Visible && button.Enabled;
}

void ClickKind(TForm1& window, TBatchKind kind) {
  // Taken out of the table first: GCC 12 with UndefinedBehaviorSanitizer
  // miscompiles a call through an element of an array of member function
  // pointers indexed in the call itself.
  const auto click = kKindClicks[static_cast<std::size_t>(kind)];
  (window.*click)();
}

const TCommandButton& CommandButtonOf(TBatchCommand command) {
  return kCommandButtons[static_cast<std::size_t>(command)];
}

const std::vector<TFileButton>& FileButtons() {
  return kFileButtons;
}

// Linear search that returns the button and the file's position on it; each of the nine TOutput
// values appears exactly once, so the throw is reached only for a value outside the table.
TButtonFile FileOf(TOutput output) {
  for (const TFileButton& button : kFileButtons) {
    for (std::size_t i = 0; i < button.outputs.size(); ++i) {
      if (button.outputs[i] == output)
        return TButtonFile{button, i};
    }
  }
  throw std::logic_error("no button writes this file");
}

std::unique_ptr<TForm1> WindowFor(TBatchKind kind) {
  // With an empty login runner the window is never logged in. The region is preset to the regional
  // file's, so --csv is judged here by command and kind alone; the run checks the real region
  // after the login.
  auto window = std::make_unique<TForm1>(TForm1::TLoginRunner{});
  window->FCodiceRegione = kRegionOfTheRegionalFile;
  ClickKind(*window, kind);
  return window;
}

}  // namespace batch
