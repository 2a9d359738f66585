// vaccinazioni-report-pages: writes the PDFs of a practice that a doctor
// prints into DIR, without a screen, as the doctor would:
//   - the summary of every kind, with "Estrai" then "Riepilogo..."
//     (answering No to the workbook): riepilogo-<kind>.pdf;
//   - the eligible patients of influenza, with "Vaccinabili" then
//     "Stampa..." (cancelling the band workbook): vaccinabili-influenza.pdf;
//   - their coverage and the patients to call, with "Vaccinabili" then
//     "Copertura..." and the window's "Stampa..." on the practice's
//     targets: copertura-influenza.pdf.
// scripts/screenshots runs it on the demo practice and turns each first page
// into a PNG.
//
//   VACCINAZIONI_REGISTRY=FILE vaccinazioni-report-pages DIR LOGIN PASSWORD
//
// The grouped kinds keep the window's period (the current campaign); the
// listed kinds, with fewer vaccinations, look two years back. Each part has
// a window and a desktop of its own, as after a start of the program.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/scripted_desktop.h"
#include "reports/coverage_print.h"
#include "session/formLogin.h"

namespace {

namespace fs = std::filesystem;

struct Kind {
  const char* file;
  void (TForm1::*click)();
  bool listed;
};

constexpr Kind kKinds[] = {
    {"riepilogo-influenza.pdf", &TForm1::chk_influenzaClick, false},
    {"riepilogo-pneumococco.pdf", &TForm1::chk_pneumococcoClick, false},
    {"riepilogo-zoster.pdf", &TForm1::chk_zosterClick, false},
    {"riepilogo-meningococco.pdf", &TForm1::chk_meningococcoClick, true},
    {"riepilogo-tetano.pdf", &TForm1::chk_tetanoClick, true},
    {"riepilogo-covid.pdf", &TForm1::chk_covidClick, true},
};

// A main window logged in as the doctor; null, said on standard error,
// when the login is refused.
std::unique_ptr<TForm1> LogIn(const std::string& login, const std::string& password) {
  auto form = std::make_unique<TForm1>([login, password](TfrmLogin& dialog) {
    dialog.editUtente = login;
    dialog.editPassword = password;
    return dialog.OKClick();
  });
  if (form->FormCreate())
    return form;
  std::fprintf(stderr, "vaccinazioni-report-pages: the login of %s was refused\n", login.c_str());
  return nullptr;
}

// The summaries; the number of those not written.
int WriteSummaries(TForm1& form, platform::ScriptedDesktop& desktop, const fs::path& out) {
  int failures = 0;
  for (const Kind& kind : kKinds) {
    (form.*kind.click)();
    if (kind.listed)
      form.edt_Dal.Date = platform::today() - 730;
    const TCommandResult run = form.btn_CaricaClick();
    const std::string pdf = (out / kind.file).string();
    desktop.answer_file_dialog(pdf);
    desktop.answer_box(platform::IDNO);
    const TCommandResult summary = form.btn_SalvaClick();
    const bool written = summary.done() && fs::is_regular_file(pdf);
    std::printf("%s: %d vaccinations, %s\n", kind.file, form.FNumVaccinazioni,
                written ? "written" : "NOT written");
    if (!run.done() || !written)
      ++failures;
  }
  return failures;
}

// The eligible patients of influenza; 1 when not written.
int WriteEligible(TForm1& form, platform::ScriptedDesktop& desktop, const fs::path& out) {
  form.chk_influenzaClick();
  const TCommandResult run = form.btn_vaccinabiliClick();
  const std::string pdf = (out / "vaccinabili-influenza.pdf").string();
  desktop.answer_file_dialog(pdf);
  const TCommandResult print = form.btn_StampaVaccinabiliClick();
  const bool written = print.done() && fs::is_regular_file(pdf);
  std::printf("vaccinabili-influenza.pdf: %d eligible patients, %s\n", form.FNumPazienti,
              written ? "written" : "NOT written");
  return run.done() && written ? 0 : 1;
}

// The coverage of influenza; 1 when not written. The window "Copertura..."
// opens is played as a doctor uses it: the figures on the practice's
// targets, then its "Stampa...".
int WriteCoverage(TForm1& form, platform::ScriptedDesktop& desktop, const fs::path& out) {
  form.chk_influenzaClick();
  const TCommandResult run = form.btn_vaccinabiliClick();
  const std::string pdf = (out / "copertura-influenza.pdf").string();
  form.SetCoverageWindow([&desktop, &pdf](TForm1& window) {
    desktop.answer_file_dialog(pdf);
    return reports::PrintCoverage(window, reports::PracticeCoverage(window));
  });
  const TCommandResult print = form.btn_CoperturaClick();
  const bool written = print.done() && fs::is_regular_file(pdf);
  std::printf("copertura-influenza.pdf: %d eligible patients, %s\n", form.FNumPazienti,
              written ? "written" : "NOT written");
  return run.done() && written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vaccinazioni-report-pages DIR LOGIN PASSWORD\n");
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);
  const std::string login = argv[2];
  const std::string password = argv[3];

  int failures = 0;
  for (auto write : {WriteSummaries, WriteEligible, WriteCoverage}) {
    platform::ScriptedDesktop desktop;
    std::unique_ptr<TForm1> form = LogIn(login, password);
    if (form == nullptr)
      return 1;
    failures += write(*form, desktop, out);
  }
  return failures == 0 ? 0 : 1;
}
