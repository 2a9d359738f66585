/*
 * Keeps the main window's controls and result tables without a screen, and decides which buttons
 * are shown and usable. SelectKind applies one row of a per-kind button table, where each
 * ControlRule either sets or leaves a button's visibility and enabled state, and it empties both
 * tables only when the kind really changes. A vaccination command calls VaccinationCommandStarted,
 * VaccinationRunStarted (ResetHeader, then SelectView), VaccinationRunEnded and
 * VaccinationCommandEnded in that order, and ApplyVaccinationCommand replays that order with no
 * host. OffersCoverage reads the state of btn_Salva_Vaccinabili, so ShowCoverageButton is called
 * after SelectKind, ResetHeader, SelectView and EligibleRunEnded change it.
 */
#include "form/window_state.h"

#include <optional>

#include "form/result_tables.h"
#include "platform/clock.h"
#include "xls/XLSWrite.h"

namespace {

// What SelectKind does to one control: show or hide it, enable or disable
// it; nothing leaves that property untouched.
struct ControlRule {
  // A nullopt keeps what an earlier step set: for influenza, "Stampa..." is made visible while its
  // enabled state stays as ResetHeader or EligibleRunEnded left it.
  std::optional<bool> visible;
  std::optional<bool> enabled;
};

// One row of the kind switch's button table.
struct KindButtons {
  // The members are filled by position from the brace lists below and applied in this order by
  // SelectKind, so reordering them hands each button another button's rule.
  ControlRule vaccinabili;
  ControlRule stampa_vaccinabili;
  ControlRule salva_vaccinabili;
  ControlRule salva;
  ControlRule save;
  ControlRule save_csv;
  // Its visibility must always be given: SelectKind dereferences it for gb_coorti and lb_coorti,
  // while the two cohort edits take the whole rule.
  ControlRule cohorts;
};

// V equals E and H equals D; the letters only tell the reader whether a position sets visibility
// or enabling.
constexpr std::optional<bool> V = true;   // visible
constexpr std::optional<bool> H = false;  // hidden
constexpr std::optional<bool> E = true;   // enabled
constexpr std::optional<bool> D = false;  // disabled
constexpr std::optional<bool> _ = std::nullopt;

// Worked: for influenza, "Riepilogo..." and "Salva [DAT]..." become visible but disabled, "Salva
// Excel ..." is left as it was, and the cohort controls are hidden and disabled.
constexpr KindButtons kInfluenzaButtons = {{V, E}, {V, _}, {V, _}, {V, D}, {_, _}, {V, D}, {H, D}};
// Differs from influenza by disabling "Salva Excel ...", hiding the regional-file button, and
// showing and enabling the cohort fields.
constexpr KindButtons kPneumococcoButtons = {{V, E}, {V, _}, {V, _}, {V, D},
                                             {_, D}, {H, D}, {V, E}};
// Hides and disables "Vaccinabili" and hides both of its outputs; "Riepilogo..." stays visible but
// disabled.
constexpr KindButtons kOtherKindButtons = {{H, D}, {H, _}, {H, _}, {V, D}, {_, D}, {H, D}, {H, D}};

// Returns references to the namespace-scope constants, so the result outlives the call; the other
// kinds of kRadioKinds all fall to the default row.
const KindButtons& ButtonsOf(TTipoVaccino kind) {
  switch (kind) {
    case tvInfluenza:
      return kInfluenzaButtons;
    case tvPneumococco:
      return kPneumococcoButtons;
    default:
      return kOtherKindButtons;
  }
}

// Only the properties the rule gives are written.
void Apply(const ControlRule& rule, TControl& control) {
  if (rule.visible)
    control.Visible = *rule.visible;
  if (rule.enabled)
    control.Enabled = *rule.enabled;
}

// Sets visibility and enabling together, so a control shown this way is usable and one hidden this
// way is not.
void Show(TControl& control, bool on) {
  control.Visible = on;
  control.Enabled = on;
}

// The fields of a vaccination row the doctor may not change after a run:
// who the patient is, when, and which vaccine.
constexpr const char* kReadOnlyAfterRun[] = {
    "Data",     "Cognome",   "Nome",      "CodiceFiscale", "Sesso",  "DataNascita",
    "Telefono", "Cellulare", "Indirizzo", "EMail",         "Fascia", "Tipo"};

// The main window's one workbook writer: formats "Generale" (index 0) and
// "Header" (index 1, bold), both Arial 10, and xls50 until an export selects
// the version it writes.
void ConfigureWorkbookWriter(XLSWrite::TXLSWrite& writer) {
  writer.SetXLSVersion(XLSWrite::xls50);
  writer.SetReservedExtnamesSize(256);
  writer.FuncArgSeparator = ';';
  writer.Font = BIFFRecs::TExcelFont{};
  // Clearing first puts the two formats added next at indices 0 and 1.
  writer.Formats.Clear();
  writer.Formats.Add().Name = "Generale";
  BIFFRecs::TCellFormat& header = writer.Formats.Add();
  header.Name = "Header";
  header.Font.Style = {BIFFRecs::xfsBold};
  writer.Options = {XLSWrite::soGridlines, XLSWrite::soRowColHeadings};
  writer.Sheets = {"Sheet1"};
  writer.WriteGlobalData = false;
}

// PresentVaccinationColumns hides all of these together when FUsaIVaccino is false.
constexpr const char* kHostCategoryColumns[] = {
    "Categoria_Sanitaria", "Categoria_Sanitaria_reg", "Categoria Sanitaria Descrizione",
    "Condizione",          "Condizione_reg",          "Condizione Descrizione"};

}  // namespace

TMainWindowState::TMainWindowState()
    : ClientDSVaccini(result_tables::MakeClientDSVaccini()),
      PazientiDS(result_tables::MakePazientiDS()),
      XLSWrite(std::make_unique<XLSWrite::TXLSWrite>()) {
  Label1.Caption = "Estrai le vaccinazioni dal";
  Label2.Caption = "al";
  RadioGroupTipo.Caption = "Tipo";
  chk_influenza.Caption = "Influenzale";
  // Checked so that CheckedKind agrees with FTipoVaccino's default, tvInfluenza, before any click.
  chk_influenza.Checked = true;
  chk_influenza_vit_D.Caption = "Influenzale e Vit. D";
  chk_pneumococco.Caption = "Pneumococcica";
  chk_meningococco.Caption = "Meningococcica";
  chk_tetano.Caption = "Antitetanica";
  chk_covid.Caption = "Covid";
  chk_zoster.Caption = "Zoster";
  rbEsecutore.Caption = "Estrai i pazienti vaccinati da me";
  // Matches the "eseguite da" wording that UpdateDoctorLabel chooses until the user picks the
  // other option.
  rbEsecutore.Checked = true;
  rbTitolare.Caption = "Estrai i miei pazienti vaccinati";
  chk_solo_asl.Caption = "Solo vaccini forniti da ASL";
  cbx_anche_non_in_carico.Caption =
      "Estrai anche le vaccinazioni di pazienti non in carico alla data di vaccinazione";
  cbx_newmode.Caption = "Nuova modalità";
  cbx_newmode.Checked = true;
  cbx_newmode.Visible = false;
  gb_coorti.Caption = "Coorti";
  lb_coorti.Caption = "Inserire la data di nascita per le coorti";
  btn_Carica.Caption = "Estrai";
  btn_EstraiNoVax.Caption = "Estrai NO VAX";
  btn_Salva.Caption = "Riepilogo...";
  btn_save.Caption = "Salva Excel ...";
  btn_save_csv.Caption = "Salva [DAT]...";
  Show(btn_save_csv, false);
  btn_Esci.Caption = "Esci";
  btn_vaccinabili.Caption = "Vaccinabili";
  btn_StampaVaccinabili.Caption = "Stampa...";
  btn_Salva_Vaccinabili.Caption = "Salva Excel...";
  btn_Copertura.Caption = "Copertura...";
  Show(btn_Copertura, false);
  Button1.Caption = "Button1";
  Button1.Visible = false;
  // The callback captures this; copying is deleted, and with it the implicit move, so the captured
  // pointer stays the object that owns the table.
  ClientDSVaccini.SetOnFilterRecord([this](const TDataSet& table, const TRow& row) {
    return ClientDSVacciniFilterRecord(table, row);
  });
  // Configured once here; an export changes only the version it writes.
  ConfigureWorkbookWriter(*XLSWrite);
}

TMainWindowState::~TMainWindowState() = default;

void TMainWindowState::SelectKind(TTipoVaccino kind) {
  // Kept so that the tables are emptied only on a real change; the two influenza radios both map
  // to tvInfluenza, so switching between them keeps the rows.
  TTipoVaccino previous = FTipoVaccino;
  FTipoVaccino = kind;

  // Every cohort control is hidden first, and then the table row decides what comes back.
  for (TControl* cohort : {&gb_coorti, &lb_coorti})
    cohort->Visible = false;
  for (TEdit* edit : {&edt_coorte1, &edt_coorte2})
    Show(*edit, false);
  Show(btn_save_csv, false);

  const KindButtons& rules = ButtonsOf(kind);
  Apply(rules.vaccinabili, btn_vaccinabili);
  Apply(rules.stampa_vaccinabili, btn_StampaVaccinabili);
  Apply(rules.salva_vaccinabili, btn_Salva_Vaccinabili);
  Apply(rules.salva, btn_Salva);
  Apply(rules.save, btn_save);
  Apply(rules.save_csv, btn_save_csv);
  for (TControl* cohort : {&gb_coorti, &lb_coorti})
    cohort->Visible = *rules.cohorts.visible;
  for (TEdit* edit : {&edt_coorte1, &edt_coorte2})
    Apply(rules.cohorts, *edit);
  // Called after Apply, because OffersCoverage reads the eligible button that Apply has just set.
  ShowCoverageButton();

  if (kind == previous)
    return;
  // EmptyKeepingFilter leaves the counters alone, so they are zeroed here.
  EmptyKeepingFilter(ClientDSVaccini);
  FNumVaccinazioni = 0;
  EmptyKeepingFilter(PazientiDS);
  FNumPazienti = 0;
}

void TMainWindowState::SetVitDFilter(bool on) {
  // Outside influenza the switch is ignored, and FFiltroVitD keeps its value.
  if (FTipoVaccino != tvInfluenza)
    return;
  FFiltroVitD = on;
  // FFiltroVitD is set first because ClientDSVacciniFilterRecord reads it when the filter is
  // applied.
  ClientDSVaccini.SetFiltered(on);
  // The summary counts vaccinations: refusals left by "Estrai NO VAX" must
  // not become summarisable by switching the view off and on again.
  bool refusals_shown = FNoVax && ClientDSVaccini.TotalRowCount() > 0;
  btn_Salva.Enabled = !on && !refusals_shown;
  // Only "Stampa..." is hidden in the vitamin-D view; "Salva Excel..." stays, and OffersCoverage
  // relies on that.
  btn_StampaVaccinabili.Visible = !on;
}

void TMainWindowState::ResetHeader() {
  UpdateDoctorLabel();
  auto parts = platform::decode_date(edt_Dal.Date);
  // Worked: a year of 987 gives "0987"; a date that decode_date rejects leaves the campaign empty,
  // and the label then ends after "vaccinale ".
  FCampagna = parts ? std::to_string(parts->year) : "";
  while (!FCampagna.empty() && FCampagna.size() < 4)
    FCampagna.insert(0, "0");
  lbl_campagna.Caption = "Campagna vaccinale " + FCampagna;
  // Every output is disabled until the end of a run enables its own.
  btn_Salva.Enabled = false;
  btn_save.Enabled = false;
  Show(btn_save_csv, false);
  btn_StampaVaccinabili.Enabled = false;
  btn_Salva_Vaccinabili.Enabled = false;
  // btn_Salva_Vaccinabili was just disabled, so this hides "Copertura...".
  ShowCoverageButton();
}

void TMainWindowState::UpdateDoctorLabel() {
  std::string who = FUser.Cognome() + " " + FUser.Nome() + " cf: " + FUser.CodiceFiscale();
  lbl_dottore.Caption =
      (rbEsecutore.Checked ? "Vaccinazioni eseguite da " : "Vaccinazioni dei pazienti di ") + who;
}

void TMainWindowState::SelectView(bool vaccinations) {
  GridVaccini.Visible = vaccinations;
  GridPazienti.Visible = !vaccinations;
  if (vaccinations) {
    ClientDSVaccini.SetFieldVisible("id", false);
    ClientDSVaccini.SetFieldVisible("idrow", false);
    btn_save.Visible = true;
    btn_Salva.Visible = true;
    // OffersRegionalFile decides both the visibility and the enabling of the regional-file button.
    Show(btn_save_csv, OffersRegionalFile());
    // The eligible outputs are hidden in this view, so ShowCoverageButton below hides
    // "Copertura..." too.
    btn_StampaVaccinabili.Visible = false;
    btn_Salva_Vaccinabili.Visible = false;
  } else {
    btn_save.Visible = false;
    btn_Salva.Visible = false;
    btn_save_csv.Visible = false;
    btn_StampaVaccinabili.Visible = true;
    btn_Salva_Vaccinabili.Visible = true;
  }
  ShowCoverageButton();
}

void TMainWindowState::GridVacciniTitleClick(TGrid& grid, int column) {
  // Both grids share this handler: TableOf picks the table, and FColonnaOrdinata starts at -1, so
  // the first click has no column to unbold.
  TDataSet& table = TableOf(grid);
  if (column < 0 || column >= table.FieldCount())
    return;
  if (FColonnaOrdinata >= 0 && FColonnaOrdinata < table.FieldCount())
    grid.BoldTitles.erase(FColonnaOrdinata);
  grid.BoldTitles.insert(column);
  FColonnaOrdinata = column;
  // The table is ordered by the clicked field's name.
  table.SetIndexFieldNames(table.Fields()[column].name);
}

void TMainWindowState::EmptyTable(TDataSet& table) {
  // The filter is switched off before Clear and left off.
  table.SetFiltered(false);
  table.Clear();
  // Any table other than ClientDSVaccini resets the patients' counter.
  if (&table == &ClientDSVaccini)
    FNumVaccinazioni = 0;
  else
    FNumPazienti = 0;
}

void TMainWindowState::EmptyKeepingFilter(TDataSet& table) {
  // The filter is switched off around Clear and then restored, so the vitamin-D view survives a
  // kind change.
  bool filtered = table.Filtered();
  table.SetFiltered(false);
  table.Clear();
  table.SetFiltered(filtered);
}

bool TMainWindowState::ClientDSVacciniFilterRecord(const TDataSet& table, const TRow& row) const {
  // The first argument limits the vitamin-D view to influenza.
  return result_tables::VitDFilterAccepts(FTipoVaccino == tvInfluenza, FFiltroVitD,
                                          table.TextOf(row, "Fascia"), table.TextOf(row, "Nota"));
}

void TMainWindowState::PresentVaccinationColumns() {
  TDataSet& t = ClientDSVaccini;
  // Undoes the read-only marks that MarkVaccinationColumnsReadOnly left from the previous run.
  t.SetAllWritable();
  t.SetFieldVisible("id", false);
  t.SetFieldVisible("idrow", false);
  t.SetFieldVisible("Fascia", FTipoVaccino == tvInfluenza);
  // Meningococcal and tetanus rows show none of these four columns.
  bool with_category = FTipoVaccino != tvMeningococco && FTipoVaccino != tvTetano;
  for (const char* field :
       {"Categoria", "Categoria Descrizione", "SecondaDose", "comune_residenza"}) {
    t.SetFieldVisible(field, with_category);
  }
  t.SetFieldVisible("Dose", FTipoVaccino == tvTetano || FTipoVaccino == tvCovid);
  // Refusals carry no product or batch, so these columns are hidden exactly when "no_vax" is
  // shown.
  for (const char* field : {"Minsan", "Farmaco", "Lotto"})
    t.SetFieldVisible(field, !FNoVax);
  t.SetFieldVisible("no_vax", FNoVax);
  // Without "i_vaccino" the host has no such categories; with it the
  // columns keep whatever the grid showed.
  if (!FUsaIVaccino) {
    for (const char* field : kHostCategoryColumns)
      t.SetFieldVisible(field, false);
  }
}

void TMainWindowState::MarkVaccinationColumnsReadOnly() {
  for (const char* field : kReadOnlyAfterRun)
    ClientDSVaccini.SetFieldReadOnly(field, true);
}

void TMainWindowState::VaccinationCommandStarted(bool refusals) {
  btn_Carica.Enabled = false;
  btn_EstraiNoVax.Enabled = false;
  // FNoVax stays set until the next command, so OffersRegionalFile and SetVitDFilter know which
  // command produced the rows.
  FNoVax = refusals;
}

void TMainWindowState::VaccinationCommandEnded() {
  // VaccinationRunEnded has already enabled the summary, so this must run after it for refusals to
  // leave it disabled.
  if (FNoVax)
    btn_Salva.Enabled = false;
  btn_Carica.Enabled = true;
  btn_EstraiNoVax.Enabled = true;
}

void TMainWindowState::VaccinationRunStarted() {
  // ResetHeader disables every output first; SelectView then only decides which of them are
  // visible.
  ResetHeader();
  SelectView(true);
}

void TMainWindowState::EligibleRunStarted() {
  ResetHeader();
  // "Stampa..." and "Salva Excel..." are shown but still disabled, so "Copertura..." stays hidden
  // until EligibleRunEnded.
  SelectView(false);
}

void TMainWindowState::VaccinationRunEnded(bool complete) {
  MarkVaccinationColumnsReadOnly();
  // Set before OffersRegionalFile is asked three lines below, because it reads this flag.
  VaccinationRunIncomplete = !complete;
  btn_Salva.Enabled = true;
  btn_save.Enabled = true;
  Show(btn_save_csv, OffersRegionalFile());
  // Re-applies the vitamin-D view the user had chosen.
  ClientDSVaccini.SetFiltered(FFiltroVitD);
}

void TMainWindowState::EligibleRunEnded() {
  btn_StampaVaccinabili.Enabled = true;
  btn_Salva_Vaccinabili.Enabled = true;
  // Called after enabling, so that "Copertura..." appears for influenza.
  ShowCoverageButton();
}

void TMainWindowState::ApplyVaccinationCommand(bool refusals) {
  VaccinationCommandStarted(refusals);
  VaccinationRunStarted();
  // A whole run: one that stops part way ends a batch run before any file.
  VaccinationRunEnded(true);
  // Worked: with refusals true, VaccinationRunEnded enables "Riepilogo..." and this disables it
  // again, and the regional file stays hidden because FNoVax is set.
  VaccinationCommandEnded();
}

void TMainWindowState::ApplyEligibleCommand() {
  EligibleRunStarted();
  EligibleRunEnded();
}

// Refusals never reach the regional upload of doses given, nor does a part
// of a campaign.
bool TMainWindowState::OffersRegionalFile() const {
  // Worked: region "130", influenza, no refusals and a complete run give true; the const char* is
  // compared with the std::string by content.
  return FCodiceRegione == kRegionOfTheRegionalFile && FTipoVaccino == tvInfluenza && !FNoVax &&
         !VaccinationRunIncomplete;
}

// "Salva Excel..." is shown in both influenza views ("Stampa..." is hidden
// in the vitamin-D one), so it tells whether the eligible outputs are offered.
bool TMainWindowState::OffersCoverage() const {
  // In the vaccination view "Salva Excel..." is hidden, so this is false there.
  return FTipoVaccino == tvInfluenza && btn_Salva_Vaccinabili.Visible &&
         btn_Salva_Vaccinabili.Enabled;
}

void TMainWindowState::ShowCoverageButton() {
  Show(btn_Copertura, OffersCoverage());
}

vaccine_kinds::KindCodeSource TMainWindowState::KindCodes() {
  // FSession is dereferenced, so it must be set before the kind codes are asked for.
  return vaccine_kinds::KindCodeSource{*FSession, FCodiceRegione, FHasTblAttributi, FCodiciVaccino};
}

bool TMainWindowState::IsSelectedKindVaccine(const std::string& code) {
  return vaccine_kinds::IsKindVaccine(KindCodes(), code, FTipoVaccino);
}

std::string TMainWindowState::KindName() const {
  return vaccine_kinds::KindName(FTipoVaccino);
}

std::optional<TTipoVaccino> TMainWindowState::CheckedKind() const {
  // The radios are checked in kRadioKinds order and the first one on wins; the vitamin_d flag is
  // not part of the result.
  for (const RadioKind& entry : kRadioKinds) {
    if ((this->*entry.radio).Checked)
      return entry.kind;
  }
  return std::nullopt;
}

TDataSet& TMainWindowState::TableOf(const TGrid& grid) {
  // Any grid other than GridPazienti is taken as the vaccination grid.
  return &grid == &GridPazienti ? PazientiDS : ClientDSVaccini;
}
