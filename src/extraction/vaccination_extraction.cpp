#include "extraction/vaccination_extraction.h"

#include <optional>
#include <span>
#include <vector>

#include "campaign/fascia.h"
#include "campaign/risk_categories.h"
#include "extraction/host_run.h"
#include "extraction/professionals.h"
#include "form/result_tables.h"
#include "foundation/tools.h"
#include "platform/desktop.h"
#include "platform/host_answers.h"
#include "platform/text.h"

namespace extraction {
namespace {

// The host's refusal mark; a lower-case "x" is no refusal.
constexpr const char* kRefused = "X";

// The elderly without a category of their own are counted in the first one.
constexpr const char* kElderlyCategory = "A01";

// The second-dose search looks this far back for an earlier dose of the kind.
constexpr int kSecondDoseDays = 150;
constexpr int kSecondDoseAgeLimit = 10;

// Descriptions of the health category and of the condition are cut here,
// whatever the width of their fields.
constexpr int kDescriptionLength = 60;

// A field of the table read from the vaccination's row: the attribute that
// holds it, cut to kDescriptionLength when `description`.
struct TRowField {
  const char* field;
  const char* attribute;
  bool description = false;
};

// The vaccination's fields, in the order they are read: the refusal's code
// (a NO VAX run) or the vaccine's; the risk categories (only "i_vaccino"
// has them); the category of the record.
constexpr TRowField kRefusalFields[] = {{"no_vax", "codice_no_vax"}};
constexpr TRowField kVaccineFields[] = {{"Minsan", "codice_minsan"},
                                        {"Farmaco", "nome_farmaco"},
                                        {"Lotto", "lotto_e_scadenza"},
                                        {"Dose", "numero_richiamo"}};
constexpr TRowField kRiskCategoryFields[] = {
    {"Categoria_Sanitaria", "codice_zd_categoria_rischio_vaccino_sani"},
    {"Categoria_Sanitaria_reg", "codice_reg_zd_categoria_rischio_vaccino_sani"},
    {"Condizione", "codice_zd_categoria_rischio_vaccino_cond"},
    {"Condizione_reg", "codice_reg_zd_categoria_rischio_vaccino_cond"},
    {"Categoria Sanitaria Descrizione", "descrizione_zd_categoria_rischio_vaccino_sani", true},
    {"Condizione Descrizione", "descrizione_zd_categoria_rischio_vaccino_cond", true}};
constexpr TRowField kCategoryFields[] = {
    {"Categoria Descrizione", "nome_categoria_rischio_vaccino"},
    {"Categoria", "codice_zd_categoria_rischio_vaccino"},
    {"Nota", "breve_nota_vaccino"}};

// One run: its inputs noted at the start, its host objects, and the
// prescriber cache. The host calls of a row are made in the order below.
class TVaccinationRun {
 public:
  TVaccinationRun(TMainWindowState& window, THostWatch& watch);

  TCommandResult Run();

 private:
  enum class TRowOutcome { kSkipped, kKept, kLost };

  std::string Filter() const;
  TRowOutcome Walk(int i);
  // A skipped row ends the walk too when the host was lost while it was read.
  TRowOutcome Skipped() const {
    return watch_.Intact() ? TRowOutcome::kSkipped : TRowOutcome::kLost;
  }
  std::optional<platform::TDateTime> Retained();
  // Fills the patient's fields; answers the age reached in the year of `given`.
  int FillPatient(TRow& row, platform::TDateTime given);
  void FillVaccine(TRow& row);
  // The groups of kRefusalFields ... kCategoryFields this run reads, in order.
  std::vector<std::span<const TRowField>> VaccineFields() const;
  void FillPrescriber(TRow& row);
  void ApplyElderlyCategory(TRow& row, int age);
  std::string SecondDose(const std::string& key, platform::TDateTime given);
  void Set(TRow& row, const char* field, const std::string& value) {
    w_.ClientDSVaccini.SetText(row, field, value);
  }

  // An attribute of the current row of the run's dataset.
  std::string RowAttribute(const char* name) {
    return session_.call_method_pipe(handle_, "leggi_attributo", name);
  }
  // An attribute of the patient made current by select_single.
  std::string PatientAttribute(const char* name) { return session_.leggi_attributo(name); }

  // The reads of a row go to the host in groups that share one round trip:
  // each group is announced with the reads it is sure to make next, in
  // their order (Tzd_wrap_zorvapat::annuncia).
  Tzd_wrap_zorvapat::TRichiesta RowRead(const char* name) const {
    return {"call_method_pipe", {handle_, "leggi_attributo", name}};
  }
  static Tzd_wrap_zorvapat::TRichiesta PatientRead(const char* name) {
    return {"leggi_attributo", {name}};
  }
  // The reads of a retained row up to its prescriber, as Walk, FillPatient
  // and FillVaccine make them.
  std::vector<Tzd_wrap_zorvapat::TRichiesta> RetainedRowReads() const;

  TMainWindowState& w_;
  Tzd_wrap_zorvapat& session_;
  THostWatch& watch_;
  // Noted at the start: the window takes no input meanwhile, but the run
  // must not depend on that.
  const bool solo_asl_;
  const bool anche_non_in_carico_;
  std::string handle_;         // H: the vaccinations of the period
  std::string search_handle_;  // H2: the second-dose search
  // The prescriber cache: the last professional looked up and the answer.
  std::string prescriber_id_;
  std::string prescriber_fiscal_code_;
};

TVaccinationRun::TVaccinationRun(TMainWindowState& window, THostWatch& host_watch)
    : w_(window),
      session_(*window.FSession),
      watch_(host_watch),
      solo_asl_(window.chk_solo_asl.Checked),
      anche_non_in_carico_(window.cbx_anche_non_in_carico.Checked) {}

// "codice=%|titolare=U01|dalla_data=2015-09-01|alla_data=2016-01-31|filtro_vaccini_eseguiti"
std::string TVaccinationRun::Filter() const {
  std::string filter = "codice=%";
  bool by_executor = w_.FSceltaEsecutore && w_.rbEsecutore.Checked;
  filter += (by_executor ? "|esecutore=" : "|titolare=") + w_.FUser.UserId();
  filter += "|dalla_data=" + HostDate(w_.edt_Dal.Date);
  filter += "|alla_data=" + HostDate(w_.edt_Al.Date);
  filter += "|filtro_vaccini_eseguiti";
  return filter;
}

TCommandResult TVaccinationRun::Run() {
  w_.FFascia.LoadKind(w_.FTipoVaccino, w_.edt_coorte1.Text, w_.edt_coorte2.Text);
  w_.VaccinationRunStarted();
  const std::string filter = Filter();

  THostObject h1(session_, "i_hl_dataset", "vaccino");
  THostObject h2(session_, "i_hl_dataset", "vaccino");
  THostObject hv(session_, "i_vaccino", "");
  w_.FUsaIVaccino = !hv.blank();
  if (w_.FUsaIVaccino)
    h1.destroy();
  handle_ = w_.FUsaIVaccino ? hv.handle() : h1.handle();
  search_handle_ = h2.handle();
  const int rows = tools::string2int(session_.call_method_pipe(handle_, "carica", filter), 10);

  prescriber_id_.clear();
  prescriber_fiscal_code_.clear();
  w_.EmptyTable(w_.ClientDSVaccini);
  platform::WaitCursor wait;
  w_.PresentVaccinationColumns();
  TCommandResult result;
  bool stopped = false;
  {
    TWalkProgress progress(w_, w_.btn_Carica, rows);
    for (int i = 1; i <= rows; ++i) {
      stopped = progress.AskedToStop(i);
      if (stopped)
        break;
      ++result.rows_walked;
      if (Walk(i) == TRowOutcome::kLost)
        break;
    }
  }
  const bool complete = watch_.Intact() && !stopped;
  w_.VaccinationRunEnded(complete);
  result.rows_kept = w_.FNumVaccinazioni;
  if (!complete)
    result.outcome = TCommandOutcome::kIncomplete;
  return result;
}

// One host row: the tests that can skip it first, then every field.
TVaccinationRun::TRowOutcome TVaccinationRun::Walk(int i) {
  session_.annuncia({{"call_method_pipe", {handle_, "setrow", std::to_string(i)}},
                     RowRead(solo_asl_ ? "vaccino_fornito_da_asl" : "codice_zd_vaccino")});
  session_.call_method_pipe(handle_, "setrow", std::to_string(i));
  if (solo_asl_ && !tools::string2bool(RowAttribute("vaccino_fornito_da_asl")))
    return Skipped();
  const std::string code = RowAttribute("codice_zd_vaccino");
  if (!w_.IsSelectedKindVaccine(code))
    return Skipped();
  const std::string key = tools::string2hex(RowAttribute("id_paziente_zd"));
  // A vaccination whose patient the host no longer has is read on with no
  // patient current; any other failure leaves a patient current that may
  // not be this one.
  if (!session_.select_single(key) &&
      !watch_.Accept("select_single", host_answers::kPatientNotFound)) {
    return TRowOutcome::kLost;
  }
  std::optional<platform::TDateTime> given = Retained();
  if (!given)
    return Skipped();

  session_.annuncia(RetainedRowReads());
  TDataSet& table = w_.ClientDSVaccini;
  TRow row = table.NewRow();
  Set(row, "id", tools::string2hex(PatientAttribute("id_paziente_zd")));
  Set(row, "idrow", tools::string2hex(RowAttribute("id_vaccino_zd")));
  Set(row, "Tipo", code);
  table.SetDate(row, "Data", *given);
  const int age = FillPatient(row, *given);
  FillVaccine(row);
  FillPrescriber(row);
  session_.annuncia({RowRead("luogo_esecuzione"), RowRead("vaccino_fornito_da_asl"),
                     RowRead("data_scadenza_lotto"), RowRead("lotto")});
  Set(row, "luogo_esecuzione", RowAttribute("luogo_esecuzione"));
  if (tools::string2bool(RowAttribute("vaccino_fornito_da_asl")))
    Set(row, "vaccino_fornito_da_asl", "1");
  Set(row, "data_scadenza_lotto", RowAttribute("data_scadenza_lotto"));
  Set(row, "numero_lotto", RowAttribute("lotto"));
  Set(row, "Fascia", w_.FFascia.BandOf(age));
  ApplyElderlyCategory(row, age);
  if (age < kSecondDoseAgeLimit)
    Set(row, "SecondaDose", SecondDose(key, *given));

  // A row read across a restart may hold the doctor's data or nothing.
  if (!watch_.Intact())
    return TRowOutcome::kLost;
  table.Append(std::move(row));
  ++w_.FNumVaccinazioni;
  return TRowOutcome::kKept;
}

// The refusal mark and the care dates; the vaccination date of a row that
// is kept, nothing for one that is skipped.
std::optional<platform::TDateTime> TVaccinationRun::Retained() {
  const bool refused = RowAttribute("vaccino_flag_vari") == kRefused;
  if (refused != w_.FNoVax)
    return std::nullopt;
  if (anche_non_in_carico_)
    session_.annuncia({RowRead("data_esecuzione")});
  else
    session_.annuncia(
        {RowRead("data_esecuzione"), PatientRead("data_scelta"), PatientRead("data_revoca")});
  const platform::TDateTime given = tools::string2date(RowAttribute("data_esecuzione"), kHostDate);
  if (!anche_non_in_carico_) {
    // Kept on the day of the choice and on the day of the revocation.
    const platform::TDateTime chosen =
        tools::string2date(PatientAttribute("data_scelta"), kHostDate);
    const platform::TDateTime revoked =
        tools::string2date(PatientAttribute("data_revoca"), kHostDate);
    if (given < chosen || (given > revoked && revoked > 0))
      return std::nullopt;
  }
  return given;
}

std::vector<Tzd_wrap_zorvapat::TRichiesta> TVaccinationRun::RetainedRowReads() const {
  std::vector<Tzd_wrap_zorvapat::TRichiesta> reads = {
      PatientRead("id_paziente_zd"),
      RowRead("id_vaccino_zd"),
      PatientRead("codice_fiscale"),
      PatientRead("cognome"),
      PatientRead("nome"),
      PatientRead("sesso"),
      PatientRead("residenza_comune"),
      PatientRead("data_nascita"),
      PatientRead("telefono"),
      PatientRead("persona\\telefono_cellulare"),
      PatientRead("persona\\domicilio\\indirizzo\\via_piazza"),
      PatientRead("persona\\domicilio\\indirizzo\\numero_civico"),
      PatientRead("persona\\domicilio\\indirizzo\\cap"),
      PatientRead("persona\\domicilio\\indirizzo\\comune"),
      PatientRead("persona\\domicilio\\indirizzo\\sigla_provincia"),
      PatientRead("persona\\e-mail")};
  for (std::span<const TRowField> group : VaccineFields()) {
    for (const TRowField& f : group)
      reads.push_back(RowRead(f.attribute));
  }
  reads.push_back(RowRead("id_inoculatore_zd"));  // FillPrescriber
  return reads;
}

int TVaccinationRun::FillPatient(TRow& row, platform::TDateTime given) {
  Set(row, "CodiceFiscale", PatientAttribute("codice_fiscale"));
  Set(row, "Cognome", PatientAttribute("cognome"));
  Set(row, "Nome", PatientAttribute("nome"));
  Set(row, "Sesso", PatientAttribute("sesso"));
  Set(row, "comune_residenza", PatientAttribute("residenza_comune"));
  const platform::TDateTime birth = tools::string2date(PatientAttribute("data_nascita"), kHostDate);
  w_.ClientDSVaccini.SetDate(row, "DataNascita", birth);
  Set(row, "Telefono", PatientAttribute("telefono"));
  Set(row, "Cellulare", PatientAttribute("persona\\telefono_cellulare"));
  // Empty parts keep their separators: "    ()" for an empty address.
  std::string address = PatientAttribute("persona\\domicilio\\indirizzo\\via_piazza");
  address += " " + PatientAttribute("persona\\domicilio\\indirizzo\\numero_civico");
  address += " " + PatientAttribute("persona\\domicilio\\indirizzo\\cap");
  address += " " + PatientAttribute("persona\\domicilio\\indirizzo\\comune");
  address += " (" + PatientAttribute("persona\\domicilio\\indirizzo\\sigla_provincia") + ")";
  Set(row, "Indirizzo", address);
  const int age = fascia::AgeByYear(birth, given);
  Set(row, "Età", result_tables::AgeText(birth, age));
  Set(row, "EMail", PatientAttribute("persona\\e-mail"));
  return age;
}

std::vector<std::span<const TRowField>> TVaccinationRun::VaccineFields() const {
  std::vector<std::span<const TRowField>> groups;
  groups.emplace_back(w_.FNoVax ? std::span<const TRowField>(kRefusalFields)
                                : std::span<const TRowField>(kVaccineFields));
  if (w_.FUsaIVaccino)
    groups.emplace_back(kRiskCategoryFields);
  groups.emplace_back(kCategoryFields);
  return groups;
}

void TVaccinationRun::FillVaccine(TRow& row) {
  for (std::span<const TRowField> group : VaccineFields()) {
    for (const TRowField& f : group) {
      const std::string value = RowAttribute(f.attribute);
      Set(row, f.field, f.description ? CutToWidth(value, kDescriptionLength) : value);
    }
  }
}

// Consecutive rows of one professional cost one lookup. A row without a
// professional has no fiscal code and asks the host nothing.
void TVaccinationRun::FillPrescriber(TRow& row) {
  const std::string id = RowAttribute("id_inoculatore_zd");
  if (id != prescriber_id_) {
    prescriber_fiscal_code_ = id.empty() ? "" : UserAttribute(session_, id, "codice_fiscale");
    prescriber_id_ = id;
  }
  Set(row, "CodiceFiscalePrescrittore", prescriber_fiscal_code_);
}

// Influenza from 60 and pneumococcal from 65 count the elderly without a
// category in the first one; a category the host gave stays.
void TVaccinationRun::ApplyElderlyCategory(TRow& row, int age) {
  const bool elderly = (w_.FTipoVaccino == tvInfluenza && age >= 60) ||
                       (w_.FTipoVaccino == tvPneumococco && age >= 65);
  if (!elderly || !w_.ClientDSVaccini.TextOf(row, "Categoria").empty())
    return;
  Set(row, "Categoria", kElderlyCategory);
  Set(row, "Categoria Descrizione", risk_categories::CategoryDescription(w_.FTipoVaccino, "1"));
}

// "1" when the child had a dose of the kind in the 150 days before this
// one, by anyone; "0" otherwise. A refusal is no dose.
std::string TVaccinationRun::SecondDose(const std::string& key, platform::TDateTime given) {
  const std::string filter = "codice=" + key + "|dalla_data=" + HostDate(given - kSecondDoseDays) +
                             "|alla_data=" + HostDate(given - 1) + "|filtro_vaccini_eseguiti";
  const int rows =
      tools::string2int(session_.call_method_pipe(search_handle_, "carica", filter), 10);
  std::string second = "0";
  for (int j = 1; j <= rows; ++j) {
    session_.call_method_pipe(search_handle_, "setrow", std::to_string(j));
    const std::string code =
        session_.call_method_pipe(search_handle_, "leggi_attributo", "codice_zd_vaccino");
    if (w_.IsSelectedKindVaccine(code) &&
        session_.call_method_pipe(search_handle_, "leggi_attributo", "vaccino_flag_vari") !=
            kRefused) {
      second = "1";
    }
  }
  return second;
}

}  // namespace

TCommandResult ExtractVaccinations(TMainWindowState& w) {
  THostWatch watch(*w.FSession);
  TCommandResult result = TVaccinationRun(w, watch).Run();
  if (result.outcome == TCommandOutcome::kIncomplete)
    result.message = watch.ReportIncomplete();
  return result;
}

}  // namespace extraction
