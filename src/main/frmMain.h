// TForm1: the main window's event handlers, on the window state it owns.
//
// The Qt program (src/ui) owns one TForm1, draws every widget from its
// state, and forwards each user action to the handler of the same name;
// tests drive the handlers directly. A handler that is a command runs
// through Run, which locks the window's input while it works and turns an
// error that escapes it into a message box (the window's general error
// display), so the program goes on.
#ifndef VACCINAZIONI_MAIN_FRMMAIN_H_
#define VACCINAZIONI_MAIN_FRMMAIN_H_

#include <cstdint>
#include <functional>
#include <string>

#include "form/command_result.h"
#include "form/window_state.h"

class TfrmDatiAmbulatorio;
class TfrmLogin;

class TForm1 : public TMainWindowState {
 public:
  // Shows the login dialog modally; true when it closed with OK. The Qt
  // program opens the real dialog, tests fill the edits and press its buttons.
  using TLoginRunner = std::function<bool(TfrmLogin& dialog)>;

  // Shows the practice-location dialog modally; true when it closed with
  // OK. The Qt program opens the real dialog, tests search and press its
  // buttons. Without one the dialog counts as cancelled.
  using TPracticeRunner = std::function<bool(TfrmDatiAmbulatorio& dialog)>;

  // Shows the coverage window ("Copertura vaccinale") over this window's
  // eligible table, modally, and answers what its commands wrote. The Qt
  // program opens the real window, tests script it.
  using TCoverageRunner = std::function<TCommandResult(TForm1& window)>;

  explicit TForm1(TLoginRunner show_login);
  ~TForm1() override;  // FormDestroy
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Start-up. False when the login was cancelled, or when the host's
  // properties read after it failed (a box says so): the program ends
  // without using the window (Terminated() is then true).
  bool FormCreate();
  void FormDestroy();
  bool Terminated() const { return terminated_; }

  // The kind radio buttons.
  void chk_influenzaClick();
  void chk_influenza_vit_DClick();
  void chk_pneumococcoClick();
  void chk_meningococcoClick();
  void chk_tetanoClick();
  void chk_covidClick();
  void chk_zosterClick();
  // The click of a kind radio by its control.
  void KindRadioClick(TRadioButton& radio);

  // Shared by rbEsecutore and rbTitolare: the clicked one becomes checked.
  void rbEsecutoreClick(TRadioButton& clicked);
  void btn_EsciClick();

  // The cohort edits: the Qt program stores the typed text, then calls these.
  void edt_coorte1Change();
  void edt_coorte2Change();

  // The title click of either grid (column = field position).
  void GridTitleClick(TGrid& grid, int column);

  // "Riepilogo...": the vaccination summary and its PDF.
  TCommandResult btn_SalvaClick();

  // "Estrai" and "Estrai NO VAX": the vaccination extraction, given or
  // refused, between the window's rules of the command
  // (VaccinationCommandStarted and VaccinationCommandEnded): both extraction
  // buttons disabled while it runs, and after the refusals "Riepilogo..."
  // stays disabled.
  TCommandResult btn_CaricaClick();
  TCommandResult btn_EstraiNoVaxClick();

  // "Vaccinabili": the patients to whom the vaccine of the kind is to be
  // offered, with the reason, listed in the eligible grid.
  TCommandResult btn_vaccinabiliClick();

  // "Salva Excel ...": the vaccinations, or the refusals, as a workbook
  // (reports/vaccination_list.h).
  TCommandResult btn_saveClick();
  // "Salva [CSV]...": the regional upload file, asking for the practice's
  // municipality in a new practice-location dialog (reports/regional_file.h).
  TCommandResult btn_save_csvClick();
  void SetPracticeDialog(TPracticeRunner show_practice);

  // "Stampa..." and "Salva Excel..." of the eligible view: the summary PDF
  // with the band workbook (reports/eligible_print.h), and the patients'
  // workbook (reports/eligible_list.h).
  TCommandResult btn_StampaVaccinabiliClick();
  TCommandResult btn_Salva_VaccinabiliClick();

  // "Copertura...": the coverage of the eligible table against the
  // influenza targets and the patients still to call, in a window of its
  // own. Without a window to show (no runner) it is cancelled.
  TCommandResult btn_CoperturaClick();
  void SetCoverageWindow(TCoverageRunner show_coverage);

  // Runs a command with the window's input locked; an error that escapes
  // it is shown in a box with its text and comes back as kFailed.
  TCommandResult Run(const std::function<TCommandResult()>& command);

  // The version of a file of the host installation as one 32-bit number
  // (13.39.46.128 gives 220671616); 0 when the file is missing.
  static std::int32_t FileVersionNumber(const std::string& file_name);

 private:
  bool Login();
  void SetDefaultPeriod();
  void CreateFOEngine();
  void ReadHostProperties();
  TCommandResult RunVaccinationExtraction(bool no_vax);

  TLoginRunner show_login_;
  TPracticeRunner show_practice_;
  TCoverageRunner show_coverage_;
  bool terminated_ = false;
};

#endif  // VACCINAZIONI_MAIN_FRMMAIN_H_
