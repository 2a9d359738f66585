// vaccinazioni-eligible-pages: writes the eligible patients' PDF of a
// practice into DIR, as a doctor would with "Vaccinabili" then "Stampa..."
// for influenza (cancelling the band workbook), without a screen.
// scripts/screenshots runs it on the demo practice and turns its first page
// into a PNG.
//
//   VACCINAZIONI_REGISTRY=FILE vaccinazioni-eligible-pages DIR LOGIN PASSWORD
#include <cstdio>
#include <filesystem>
#include <string>

#include "main/frmMain.h"
#include "platform/scripted_desktop.h"
#include "session/formLogin.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vaccinazioni-eligible-pages DIR LOGIN PASSWORD\n");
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
    std::fprintf(stderr, "vaccinazioni-eligible-pages: the login of %s was refused\n",
                 login.c_str());
    return 1;
  }
  form.chk_influenzaClick();
  const TCommandResult run = form.btn_vaccinabiliClick();
  const std::string pdf = (out / "vaccinabili-influenza.pdf").string();
  desktop.answer_file_dialog(pdf);
  const TCommandResult print = form.btn_StampaVaccinabiliClick();
  const bool written = print.done() && std::filesystem::is_regular_file(pdf);
  std::printf("vaccinabili-influenza.pdf: %d eligible patients, %s\n", form.FNumPazienti,
              written ? "written" : "NOT written");
  return run.done() && written ? 0 : 1;
}
