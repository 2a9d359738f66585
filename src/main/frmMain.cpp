/*
 * Implements the main window's handlers on the state TMainWindowState holds. FormCreate runs the
 * login through the injected runner, then sets the default period, the FO engine, the kind and the
 * host properties. It marks the window terminated when the login is refused or a host read fails.
 * Each command handler hands one extraction or report function to Run, which locks input and turns
 * any escaping exception into a box and a kFailed result. The practice dialog and the coverage
 * window come from runners given through SetPracticeDialog and SetCoverageWindow. Without a
 * runner, each command ends with nothing stored or shown.
 */
#include "main/frmMain.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "campaign/fascia.h"
#include "extraction/eligible_extraction.h"
#include "extraction/vaccination_extraction.h"
#include "foundation/host_watch.h"
#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "main/frmAmbulatorio.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/file_version.h"
#include "platform/fo_engine.h"
#include "reports/eligible_list.h"
#include "reports/eligible_print.h"
#include "reports/regional_file.h"
#include "reports/summary_command.h"
#include "reports/vaccination_list.h"
#include "session/formLogin.h"
#include "session/login.h"

namespace {

// 13.39.46.128, the first host version that can select the vaccinations
// by the professional who performed them.
constexpr std::int32_t kExecutorChoiceVersion = 220671616;

// Put in a cohort edit's Invalid text when fascia::IsUsableCohortYear rejects it; an empty text
// clears the warning again.
constexpr const char* kUnusableCohort =
    "Anno di nascita non utilizzabile: la coorte non sarà considerata";

}  // namespace

TForm1::TForm1(TLoginRunner show_login) : show_login_(std::move(show_login)) {}

TForm1::~TForm1() {
  FormDestroy();
}

bool TForm1::FormCreate() {
  FColonnaOrdinata = -1;
  // The session must exist before Login, which hands FSession.get() to the login dialog; the host
  // reads further down use the same session.
  FSession = std::make_unique<Tzd_wrap_zorvapat>();
  FUser = TUser();
  FFascia = TFascia();
  // Nothing after the login runs when it fails: no period, engine or host read, only the
  // terminated flag.
  if (!Login()) {
    terminated_ = true;
    return false;
  }
  SetDefaultPeriod();
  CreateFOEngine();
  edt_Al.Date = platform::now();
  SelectKind(tvInfluenza);
  SetVitDFilter(false);
  FNoVax = false;
  // Read as the login read the user: a failed read would leave a blank region.
  const HostWatch reads(*FSession);
  ReadHostProperties();
  // Any read that ReadHostProperties made while the watch was alive that did not come back whole
  // ends start-up; the host properties just read are then not used.
  if (!reads.intact()) {
    login::ShowHostUnreadable(reads);
    terminated_ = true;
    return false;
  }
  ResetHeader();
  FCodiciVaccino = TCodiciVaccino();
  return true;
}

// The vaccination count is reset whether or not the login succeeds; no runner counts as a
// cancelled login.
bool TForm1::Login() {
  TfrmLogin dialog;
  dialog.Session = FSession.get();
  FNumVaccinazioni = 0;
  if (!show_login_ || !show_login_(dialog))
    return false;
  FUser = *dialog.TakeUser();
  return true;
}

// The campaign starts on 31 August: of last year until August, of this year
// from September.
void TForm1::SetDefaultPeriod() {
  // For example, on 15 August 2024 the month is 8, so the start is 31 August 2023; on 1 September
  // 2024 it is 31 August 2024.
  auto today = platform::decode_date(platform::today());
  int year = today->month <= 8 ? today->year - 1 : today->year;
  edt_Dal.Date = *platform::encode_date(year, 8, 31);
}

// Apache FOP, whose messages go to the diagnostic log. Nothing is checked
// here: a machine without FOP still runs the program, and a render then
// leaves no new PDF.
void TForm1::CreateFOEngine() {
  // The callback sends failures to the log as errors and every other message as a warning.
  FFOEngine = std::make_unique<platform::FopEngine>([](bool failed, const std::string& text) {
    zd_tools::debug_write(text, failed ? zd_tools::kError : zd_tools::kWarning);
  });
}

void TForm1::ReadHostProperties() {
  FCodiceRegione = FSession->utente_leggi_attributo("codice_regione");
  // Only in the region of the regional file does the CSV button take this caption; elsewhere it
  // keeps its own.
  if (FCodiceRegione == kRegionOfTheRegionalFile)
    btn_save_csv.Caption = "Salva [CSV]...";
  // True only when the query answers exactly "1", so a missing table and a failed query both give
  // false.
  FHasTblAttributi =
      FSession->sql_into("Dezaro Ravivor",
                         "SELECT 1 FROM systable WHERE table_name='tbl_attributi'") == "1";
  // A missing executable gives 0, which is below the threshold, so the choice is hidden and the
  // vaccinations are taken by the practice holder.
  FSceltaEsecutore = FileVersionNumber("zorvapat.exe") >= kExecutorChoiceVersion;
  if (!FSceltaEsecutore) {
    panelvaccinatore.Visible = false;
    rbTitolare.Checked = true;
    rbEsecutore.Checked = false;
    for (TRadioButton* radio : {&rbEsecutore, &rbTitolare}) {
      radio->Visible = false;
      radio->Enabled = false;
    }
  }
}

void TForm1::FormDestroy() {
  FSession.reset();
}

// The first pass checks only the clicked radio and clears the others. The second applies the kind
// and the vitamin D filter of its entry. A radio that is not in kRadioKinds clears all of them and
// changes no kind.
void TForm1::KindRadioClick(TRadioButton& radio) {
  for (const RadioKind& entry : kRadioKinds) {
    TRadioButton& candidate = this->*entry.radio;
    candidate.Checked = &candidate == &radio;
  }
  for (const RadioKind& entry : kRadioKinds) {
    if (&(this->*entry.radio) == &radio) {
      SelectKind(entry.kind);
      SetVitDFilter(entry.vitamin_d);
    }
  }
}

void TForm1::chk_influenzaClick() {
  KindRadioClick(chk_influenza);
}
void TForm1::chk_influenza_vit_DClick() {
  KindRadioClick(chk_influenza_vit_D);
}
void TForm1::chk_pneumococcoClick() {
  KindRadioClick(chk_pneumococco);
}
void TForm1::chk_meningococcoClick() {
  KindRadioClick(chk_meningococco);
}
void TForm1::chk_tetanoClick() {
  KindRadioClick(chk_tetano);
}
void TForm1::chk_covidClick() {
  KindRadioClick(chk_covid);
}
void TForm1::chk_zosterClick() {
  KindRadioClick(chk_zoster);
}

// Exactly one of the two stays checked, then the doctor label is redrawn for the new choice.
void TForm1::rbEsecutoreClick(TRadioButton& clicked) {
  rbEsecutore.Checked = &clicked == &rbEsecutore;
  rbTitolare.Checked = &clicked == &rbTitolare;
  UpdateDoctorLabel();
}

void TForm1::btn_EsciClick() {
  CloseRequested = true;
}

void TForm1::edt_coorte1Change() {
  edt_coorte1.Invalid = fascia::IsUsableCohortYear(edt_coorte1.Text) ? "" : kUnusableCohort;
}

void TForm1::edt_coorte2Change() {
  edt_coorte2.Invalid = fascia::IsUsableCohortYear(edt_coorte2.Text) ? "" : kUnusableCohort;
}

void TForm1::GridTitleClick(TGrid& grid, int column) {
  GridVacciniTitleClick(grid, column);
}

// "Estrai" and "Estrai NO VAX": the vaccination extraction.
TCommandResult TForm1::btn_CaricaClick() {
  return RunVaccinationExtraction(false);
}

TCommandResult TForm1::btn_EstraiNoVaxClick() {
  return RunVaccinationExtraction(true);
}

// VaccinationCommandEnded runs even when the extraction throws, because Run catches the error and
// always returns.
TCommandResult TForm1::RunVaccinationExtraction(bool no_vax) {
  VaccinationCommandStarted(no_vax);
  TCommandResult result = Run([this] { return extraction::ExtractVaccinations(*this); });
  VaccinationCommandEnded();
  return result;
}

// --- "Riepilogo..." ----------------------------------------------------------

TCommandResult TForm1::btn_SalvaClick() {
  return Run([this] { return reports::SaveVaccinationSummary(*this); });
}

// --- "Vaccinabili" -----------------------------------------------------------

TCommandResult TForm1::btn_vaccinabiliClick() {
  return Run([this] { return extraction::ExtractEligible(*this); });
}

// --- "Salva Excel ..." and "Salva [CSV]..." -----------------------------------

TCommandResult TForm1::btn_saveClick() {
  return Run([this] { return reports::SaveVaccinationList(*this); });
}

TCommandResult TForm1::btn_save_csvClick() {
  return Run([this] {
    // The provider answers nothing when no runner is set, when the runner reports a cancel, or
    // when the dialog did not end with Ok; otherwise the code and name taken on OK.
    return reports::SaveRegionalFile(*this, [this]() -> std::optional<reports::TPracticePlace> {
      // A new dialog for each export, on the window's session and region.
      TfrmDatiAmbulatorio dialog;
      dialog.Session = FSession.get();
      dialog.CodiceRegione = FCodiceRegione;
      if (!show_practice_ || !show_practice_(dialog) || dialog.ModalResult() != TModalResult::Ok)
        return std::nullopt;
      return reports::TPracticePlace{dialog.CodiceIstatComune, dialog.NomeComune};
    });
  });
}

void TForm1::SetPracticeDialog(TPracticeRunner show_practice) {
  show_practice_ = std::move(show_practice);
}

// --- "Stampa..." and "Salva Excel..." of the eligible view -------------------

TCommandResult TForm1::btn_StampaVaccinabiliClick() {
  return Run([this] { return reports::PrintEligibleSummary(*this); });
}

TCommandResult TForm1::btn_Salva_VaccinabiliClick() {
  return Run([this] { return reports::SaveEligibleList(*this); });
}

// --- "Copertura..." -----------------------------------------------------------

TCommandResult TForm1::btn_CoperturaClick() {
  return Run([this] {
    // Without a runner the result is kCancelled rather than an error.
    if (!show_coverage_) {
      TCommandResult nothing_shown;
      nothing_shown.outcome = TCommandOutcome::kCancelled;
      return nothing_shown;
    }
    return show_coverage_(*this);
  });
}

void TForm1::SetCoverageWindow(TCoverageRunner show_coverage) {
  show_coverage_ = std::move(show_coverage);
}

TCommandResult TForm1::Run(const std::function<TCommandResult()>& command) {
  // The previous lock is restored rather than cleared, so a Run nested inside another keeps the
  // outer command's lock.
  bool was_locked = InputLocked;
  InputLocked = true;
  std::string error;
  TCommandResult result;
  try {
    result = command();
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "Errore sconosciuto";
  }
  InputLocked = was_locked;
  if (!error.empty()) {
    platform::desktop().message_box(error, Caption, platform::MB_OK | platform::MB_ICONERROR);
    // Whatever the command returned before it threw is replaced: kFailed, no payload, the error
    // text.
    result = TCommandResult{TCommandOutcome::kFailed, {}, error};
  }
  return result;
}

std::int32_t TForm1::FileVersionNumber(const std::string& file_name) {
  // The file is looked up in the application directory; anything other than a regular file, or an
  // error while checking, gives 0.
  std::string path = zd_tools::appl_directory() + file_name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    return 0;
  std::vector<std::string> parts;
  tools::string2array(platform::GetFileVersion(path), ".", parts);
  // Folded in unsigned arithmetic: a part of 256 or more carries into the
  // part before it and the value wraps as the 32-bit original does.
  std::uint32_t value = 0;
  for (const std::string& part : parts) {
    value = value * 256u + static_cast<std::uint32_t>(tools::string2int(part, 10));
  }
  return static_cast<std::int32_t>(value);
}
