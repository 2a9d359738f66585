// vaccinazioni-summary-pages: writes the summary PDF of every kind of a
// practice into DIR, as a doctor would with "Estrai" then "Riepilogo..."
// (answering No to the workbook), without a screen. scripts/screenshots
// runs it on the demo practice and turns each first page into a PNG.
//
//   VACCINAZIONI_REGISTRY=FILE vaccinazioni-summary-pages DIR LOGIN PASSWORD
//
// The grouped kinds keep the window's period (the current campaign); the
// listed kinds, with fewer vaccinations, look two years back.
#include <cstdio>
#include <filesystem>
#include <string>

#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/scripted_desktop.h"
#include "session/formLogin.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vaccinazioni-summary-pages DIR LOGIN PASSWORD\n");
    return 2;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(out);
  const std::string login = argv[2];
  const std::string password = argv[3];

  platform::ScriptedDesktop desktop;
  TForm1 form([&](TfrmLogin& dialog) {
    dialog.editUtente = login;
    dialog.editPassword = password;
    return dialog.OKClick();
  });
  if (!form.FormCreate()) {
    std::fprintf(stderr, "vaccinazioni-summary-pages: the login of %s was refused\n",
                 login.c_str());
    return 1;
  }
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
    const bool written = summary.done() && std::filesystem::is_regular_file(pdf);
    std::printf("%s: %d vaccinations, %s\n", kind.file, form.FNumVaccinazioni,
                written ? "written" : "NOT written");
    if (!run.done() || !written)
      ++failures;
  }
  return failures == 0 ? 0 : 1;
}
