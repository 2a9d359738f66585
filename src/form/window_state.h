// TMainWindowState: everything the main window holds, without a screen.
//
// The window passes through these states:
//
//   logging in   the login dialog is up; the window is not yet usable.
//                FormCreate leaves it for "ready", or ends the program when
//                the dialog is cancelled.
//   ready        defaults set, tables empty or holding the last run's rows.
//                A kind radio (SelectKind, SetVitDFilter), the executor
//                choice (UpdateDoctorLabel) and a title click change the
//                view; nothing is written.
//   vaccinations the last run was "Estrai": GridVaccini in front, the
//   shown        vaccination outputs enabled ("Riepilogo...", "Salva Excel ...",
//                "Salva [CSV]..." for influenza in region "130").
//                A run that stopped part way (the host lost, or stopped by
//                the user) leaves its rows shown but never offers the
//                regional file: a partial campaign must not reach the registry.
//   refusals     the last run was "Estrai NO VAX" (FNoVax): the same grid,
//   shown        but the regional file stays hidden and disabled, and the
//                summary is disabled at the command's end and never enabled
//                by the vitamin-D switch.
//   eligible     the last run was "Vaccinabili": GridPazienti in front,
//   shown        "Stampa..." and "Salva Excel..." enabled, and for influenza
//                "Copertura..." shown and enabled beside them.
//   busy         a command runs on the user-interface thread. Events are
//                processed for repainting, but InputLocked is set: the Qt
//                program draws every control disabled and refuses clicks
//                and keys until the command ends, back in one of the states
//                above. A walk over the host shows its Progress with
//                "Annulla", the one input it takes: it stops the walk as a
//                lost host does (the rows so far stay, the regional file is
//                not offered); the close button then asks whether to stop
//                it. A PDF render shows Progress without "Annulla".
//
// Which output button is usable is decided here only: ResetHeader and
// SelectView (the start of a run, through VaccinationRunStarted and
// EligibleRunStarted), SelectKind (its button table), SetVitDFilter,
// VaccinationRunEnded, EligibleRunEnded and VaccinationCommandEnded (the
// end of "Estrai" and "Estrai NO VAX", whatever their run did);
// "Copertura..." follows the eligible outputs through ShowCoverageButton,
// called by each of these that moves them. What each
// command leaves on the buttons can be asked of a state with no host
// (ApplyVaccinationCommand, ApplyEligibleCommand): the batch mode offers a
// file only where the window offers its button.
//
// Controls carry the names of the window's controls; texts are UTF-8.
#ifndef VACCINAZIONI_FORM_WINDOW_STATE_H_
#define VACCINAZIONI_FORM_WINDOW_STATE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "campaign/fascia.h"
#include "campaign/vaccine_kinds.h"
#include "form/controls.h"
#include "form/dataset.h"
#include "form/progress.h"
#include "foundation/zd_wrap_zorvapat.h"
#include "platform/fo_engine.h"
#include "session/user.h"

namespace XLSWrite {
class TXLSWrite;
}

// The region whose vaccination registry takes the regional file: only there
// does the window offer "Salva [CSV]...".
inline constexpr const char* kRegionOfTheRegionalFile = "130";

class TMainWindowState {
 public:
  TMainWindowState();
  virtual ~TMainWindowState();
  TMainWindowState(const TMainWindowState&) = delete;
  TMainWindowState& operator=(const TMainWindowState&) = delete;

  // State fields, in the window's order.
  TFascia FFascia;
  std::unique_ptr<Tzd_wrap_zorvapat> FSession;
  TUser FUser;
  std::int32_t FNumVaccinazioni = 0;
  std::int32_t FNumPazienti = 0;
  std::string FCampagna;
  std::string FFileXml;
  std::string FFilePdf;
  TTipoVaccino FTipoVaccino = tvInfluenza;
  std::int32_t FColonnaOrdinata = -1;
  // The XSL-FO renderer of the summaries, created at start-up.
  std::unique_ptr<platform::FOEngine> FFOEngine;
  bool FFiltroVitD = false;
  bool FNoVax = false;
  bool FSceltaEsecutore = false;
  bool FUsaIVaccino = false;
  TCodiciVaccino FCodiciVaccino;
  bool FHasTblAttributi = false;
  std::string FCodiceRegione;

  // Controls.
  std::string Caption = "Vaccinazioni";
  TLabel lbl_dottore;
  TLabel lbl_campagna;
  TLabel Label1;
  TDatePicker edt_Dal;
  TLabel Label2;
  TDatePicker edt_Al;
  TGroupBox RadioGroupTipo;
  TRadioButton chk_influenza;
  TRadioButton chk_influenza_vit_D;
  TRadioButton chk_pneumococco;
  TRadioButton chk_meningococco;
  TRadioButton chk_tetano;
  TRadioButton chk_covid;
  TRadioButton chk_zoster;
  TPanel panelvaccinatore;
  TRadioButton rbEsecutore;
  TRadioButton rbTitolare;
  TCheckBox chk_solo_asl;
  TCheckBox cbx_anche_non_in_carico;
  TCheckBox cbx_newmode;
  TGroupBox gb_coorti;
  TLabel lb_coorti;
  TEdit edt_coorte1;
  TEdit edt_coorte2;
  TButton btn_Carica;
  TButton btn_EstraiNoVax;
  TButton btn_Salva;
  TButton btn_save;
  TButton btn_save_csv;
  TButton btn_Esci;
  TButton btn_vaccinabili;
  TButton btn_StampaVaccinabili;
  TButton btn_Salva_Vaccinabili;
  TButton btn_Copertura;
  TButton Button1;
  TGrid GridVaccini;
  TGrid GridPazienti;

  // The two result tables and the one spreadsheet writer.
  TDataSet ClientDSVaccini;
  TDataSet PazientiDS;
  std::unique_ptr<XLSWrite::TXLSWrite> XLSWrite;

  // Set while a command runs: the window repaints but takes no input.
  bool InputLocked = false;
  // The progress dialog of the command that runs; hidden otherwise.
  TProgress Progress;
  // Set by "Esci": the window is to close.
  bool CloseRequested = false;
  // Set when the last vaccination run stopped part way: its rows are only a
  // part of the campaign.
  bool VaccinationRunIncomplete = false;

  // The kind switch: the button table, then both tables emptied when the
  // kind changed.
  void SelectKind(TTipoVaccino kind);
  // The vitamin-D view of influenza; nothing for another kind.
  void SetVitDFilter(bool on);
  // Start of a run: doctor and campaign labels, every output disabled.
  void ResetHeader();
  void UpdateDoctorLabel();

  // Shows the vaccination grid (true) or the eligible grid with their buttons.
  void SelectView(bool vaccinations);
  // A title click on either grid: that column bold, its table ordered by it.
  void GridVacciniTitleClick(TGrid& grid, int column);
  // Filter off, every row deleted, the table's row counter 0.
  void EmptyTable(TDataSet& table);
  // The row filter of ClientDSVaccini (the vitamin-D view).
  bool ClientDSVacciniFilterRecord(const TDataSet& table, const TRow& row) const;
  // The grid columns of a vaccination run, set before its rows are added.
  void PresentVaccinationColumns();
  // After a run, the patient's data and the vaccine code become read-only.
  void MarkVaccinationColumnsReadOnly();
  // "Estrai" (refusals false) and "Estrai NO VAX" (true) around their run:
  // both extraction buttons disabled while it goes on; at its end, however
  // the run ended, "Riepilogo..." disabled after the refusals (the summary
  // counts vaccinations given) and both buttons enabled again.
  void VaccinationCommandStarted(bool refusals);
  void VaccinationCommandEnded();
  // The start of each run: the header reset, then its grid and its buttons
  // shown.
  void VaccinationRunStarted();
  void EligibleRunStarted();
  // The buttons at the end of each run; `complete` false when the
  // vaccination run stopped part way.
  void VaccinationRunEnded(bool complete);
  void EligibleRunEnded();
  // What "Estrai" or "Estrai NO VAX" (refusals) and "Vaccinabili" leave on
  // the buttons, whatever rows their run kept: the rules above in the order
  // the handler and its run apply them, on this state, with no host.
  void ApplyVaccinationCommand(bool refusals);
  void ApplyEligibleCommand();

  // "Copertura..." is offered: after "Vaccinabili" of influenza (either
  // view), while the eligible outputs are shown and enabled. Never for the
  // pneumococcal kind: its vaccine is given once, so a dose before the
  // period counts too, and the eligible table knows only the period's.
  bool OffersCoverage() const;

  // The code lists of the kinds, read through this window's session and cache.
  vaccine_kinds::KindCodeSource KindCodes();
  bool IsSelectedKindVaccine(const std::string& code);
  std::string KindName() const;
  // The kind of the first kind radio that is on (kRadioKinds); none when
  // every one is off.
  std::optional<TTipoVaccino> CheckedKind() const;

  // The table a grid shows.
  TDataSet& TableOf(const TGrid& grid);

 private:
  // The rows of a table deleted with its filter switch kept (a kind change).
  void EmptyKeepingFilter(TDataSet& table);
  // "Copertura..." shown and enabled exactly when OffersCoverage.
  void ShowCoverageButton();
  // "Salva [CSV]..." is usable: influenza vaccinations given by a whole
  // run, in the region of the regional file.
  bool OffersRegionalFile() const;
};

// What each kind radio selects, in the order of the radio group.
struct RadioKind {
  TRadioButton TMainWindowState::*radio;
  TTipoVaccino kind;
  bool vitamin_d;
};

inline constexpr RadioKind kRadioKinds[] = {
    {&TMainWindowState::chk_influenza, tvInfluenza, false},
    {&TMainWindowState::chk_influenza_vit_D, tvInfluenza, true},
    {&TMainWindowState::chk_pneumococco, tvPneumococco, false},
    {&TMainWindowState::chk_meningococco, tvMeningococco, false},
    {&TMainWindowState::chk_tetano, tvTetano, false},
    {&TMainWindowState::chk_covid, tvCovid, false},
    {&TMainWindowState::chk_zoster, tvZoster, false},
};

#endif  // VACCINAZIONI_FORM_WINDOW_STATE_H_
