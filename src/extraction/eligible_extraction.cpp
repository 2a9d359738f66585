#include "extraction/eligible_extraction.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "campaign/fascia.h"
#include "extraction/host_run.h"
#include "extraction/risk_codes.h"
#include "form/result_tables.h"
#include "foundation/tools.h"
#include "platform/desktop.h"
#include "platform/host_answers.h"
#include "platform/text.h"

namespace extraction {
namespace {

// The host's refusal mark; a lower-case "x" is no refusal.
constexpr const char* kRefused = "X";

// The eligibility categories, in their order of precedence.
constexpr const char* kByAge = "1";
constexpr const char* kByRisk = "2";
constexpr const char* kByPregnancy = "3";
constexpr const char* kTeacher = "4";
constexpr const char* kMilitary = "5";

// The second and third trimesters, in whole days since the problem began
// (both ends excluded).
constexpr int kPregnancyFrom = 90;
constexpr int kPregnancyTo = 300;

// The occupation assessment; its result begins with the occupation's code.
constexpr const char* kOccupation = "3550";
constexpr const char* kLatestResult = "-1";

// What the run knows of the current patient; a fresh one for each patient.
struct TPatient {
  std::string key;  // the host id in hexadecimal
  std::string sex;
  std::string phone;
  std::string mobile;
  std::string street;  // street and house number
  std::string postal_code;
  std::string municipality;
  std::string address;  // all of the domicile on one line
  std::string email;
  platform::TDateTime birth = 0;
  int age = 0;
  std::string occupation;

  // The reason found, if any.
  bool found = false;
  std::string category;
  std::string exemption;
  std::string icd9;
  std::string diagnosis;
  // An active pregnancy in the second or third trimester, the latest listed.
  std::string pregnancy_name;
  std::string pregnancy_icd9;
};

// One run: the moment it began and its host calls, in the order below.
class TEligibleRun {
 public:
  TEligibleRun(TMainWindowState& window, THostWatch& watch)
      : w_(window), session_(*window.FSession), watch_(watch) {}

  TCommandResult Run();

 private:
  enum class TOutcome { kPassedOver, kKept, kLost };

  std::string Filter() const;
  TOutcome Walk();
  void ReadPatient(TPatient& p);
  void JudgeByExemptions(TPatient& p);
  void JudgeByProblems(TPatient& p);
  void JudgeByOccupation(TPatient& p);
  TRow MakeRow(const TPatient& p);
  TOutcome Checked(TOutcome outcome) const { return watch_.Intact() ? outcome : TOutcome::kLost; }

  // An attribute of the host's current patient.
  std::string PatientAttribute(const char* name) { return session_.leggi_attributo(name); }
  // An attribute of the current row of a host dataset.
  std::string RowAttribute(const THostObject& dataset, const char* name) {
    return session_.call_method_pipe(dataset.handle(), "leggi_attributo", name);
  }
  // Loads a host dataset; its row count.
  int Load(const THostObject& dataset, const std::string& criteria) {
    return tools::string2int(session_.call_method_pipe(dataset.handle(), "carica", criteria), 10);
  }
  void SetRow(const THostObject& dataset, int row) {
    session_.call_method_pipe(dataset.handle(), "setrow", std::to_string(row));
  }
  // Announces a dataset's "setrow" and the attribute read right after it.
  void AnnounceRowRead(const THostObject& dataset, int row, const char* name) {
    session_.annuncia({{"call_method_pipe", {dataset.handle(), "setrow", std::to_string(row)}},
                       {"call_method_pipe", {dataset.handle(), "leggi_attributo", name}}});
  }
  // Announces a patient's reads that follow for certain, so that they share
  // one round trip (Tzd_wrap_zorvapat::annuncia).
  // `then`, when given, is announced after them.
  void AnnouncePatientReads(std::initializer_list<const char*> names,
                            std::optional<Tzd_wrap_zorvapat::TRichiesta> then = std::nullopt) {
    std::vector<Tzd_wrap_zorvapat::TRichiesta> reads;
    for (const char* name : names)
      reads.push_back({"leggi_attributo", {name}});
    if (then)
      reads.push_back(*then);
    session_.annuncia(reads);
  }

  TMainWindowState& w_;
  Tzd_wrap_zorvapat& session_;
  THostWatch& watch_;
  platform::TDateTime now_ = 0;
};

// "titolare=U01|alla_data=2016-01-31|tipo_di_convenzione=S|non_deceduti|non_revocati"
std::string TEligibleRun::Filter() const {
  return "titolare=" + w_.FUser.UserId() + "|alla_data=" + HostDate(w_.edt_Al.Date) +
         "|tipo_di_convenzione=S|non_deceduti|non_revocati";
}

TCommandResult TEligibleRun::Run() {
  w_.FFascia.LoadKind(w_.FTipoVaccino, w_.edt_coorte1.Text, w_.edt_coorte2.Text);
  w_.EligibleRunStarted();
  now_ = platform::now();
  const int patients = session_.carica(Filter(), "alfabetico");
  w_.EmptyTable(w_.PazientiDS);
  platform::WaitCursor wait;
  TCommandResult result;
  bool stopped = false;
  {
    TWalkProgress progress(w_, w_.btn_vaccinabili, patients);
    for (int i = 1; i <= patients; ++i) {
      stopped = progress.AskedToStop(i);
      if (stopped)
        break;
      ++result.rows_walked;
      if (Walk() == TOutcome::kLost)
        break;
      // A failing skip ends the walk. Only the skip after the last patient
      // may find the end of the list; any other failure leaves the list
      // unwalked, or walked by a server that lost it.
      const bool skipped = session_.skip();
      if (!skipped && i == patients)
        watch_.Accept("skip", host_answers::kEndOfList);
      if (!skipped || !watch_.Intact())
        break;
    }
  }
  w_.EligibleRunEnded();
  result.rows_kept = w_.FNumPazienti;
  if (!watch_.Intact() || stopped)
    result.outcome = TCommandOutcome::kIncomplete;
  return result;
}

// The current patient of the host's list: passed over, judged, and kept
// with the first reason found.
TEligibleRun::TOutcome TEligibleRun::Walk() {
  if (text::ascii_upper(PatientAttribute("convenzione_ssn")) != "S" ||
      !tools::is_blank(PatientAttribute("decesso\\data_evento"))) {
    return Checked(TOutcome::kPassedOver);
  }
  TPatient p;
  ReadPatient(p);
  // A patient read across a failure is not judged: its judgement would ask
  // a failing host again for each rule.
  if (!watch_.Intact())
    return TOutcome::kLost;
  if (fascia::OverAgeLimit(w_.FTipoVaccino, p.birth, now_)) {
    p.category = kByAge;
    p.found = true;
  }
  if (!p.found)
    JudgeByExemptions(p);
  if (!p.found)
    JudgeByProblems(p);
  if (!p.found && p.category == kByPregnancy) {
    p.diagnosis = p.pregnancy_name;
    p.icd9 = p.pregnancy_icd9;
    p.found = true;
  }
  if (!p.found)
    JudgeByOccupation(p);
  if (!p.found)
    return Checked(TOutcome::kPassedOver);

  TRow row = MakeRow(p);
  // After a restart the host's current record is the doctor: a row read
  // across it may carry the doctor's identity.
  if (!watch_.Intact())
    return TOutcome::kLost;
  w_.PazientiDS.Append(std::move(row));
  ++w_.FNumPazienti;
  return TOutcome::kKept;
}

void TEligibleRun::ReadPatient(TPatient& p) {
  AnnouncePatientReads(
      {"id_paziente_zd", "sesso", "telefono", "persona\\telefono_cellulare",
       "persona\\domicilio\\indirizzo\\via_piazza", "persona\\domicilio\\indirizzo\\numero_civico",
       "persona\\domicilio\\indirizzo\\cap", "persona\\domicilio\\indirizzo\\comune",
       "persona\\domicilio\\indirizzo\\sigla_provincia", "persona\\e-mail", "data_nascita"},
      Tzd_wrap_zorvapat::TRichiesta{"risultato_accertamento", {kOccupation, kLatestResult}});
  p.key = tools::string2hex(PatientAttribute("id_paziente_zd"));
  p.sex = PatientAttribute("sesso");
  p.phone = PatientAttribute("telefono");
  p.mobile = PatientAttribute("persona\\telefono_cellulare");
  p.street = PatientAttribute("persona\\domicilio\\indirizzo\\via_piazza");
  p.street += " " + PatientAttribute("persona\\domicilio\\indirizzo\\numero_civico");
  p.postal_code = PatientAttribute("persona\\domicilio\\indirizzo\\cap");
  p.municipality = PatientAttribute("persona\\domicilio\\indirizzo\\comune");
  p.address = p.street + " " + p.postal_code + " " + p.municipality + " (" +
              PatientAttribute("persona\\domicilio\\indirizzo\\sigla_provincia") + ")";
  p.email = PatientAttribute("persona\\e-mail");
  p.birth = tools::string2date(PatientAttribute("data_nascita"), kHostDate);
  p.age = fascia::AgeByYear(p.birth, now_);
  p.occupation =
      std::string(text::trim(session_.risultato_accertamento(kOccupation, kLatestResult)));
}

void TEligibleRun::JudgeByExemptions(TPatient& p) {
  const THostObject exemptions(session_, "i_hl_dataset", "esenzione");
  const int rows = Load(exemptions, "codice=" + p.key + "|filtro_esenzioni_non_scadute");
  for (int r = 1; r <= rows; ++r) {
    AnnounceRowRead(exemptions, r, "codice_zd_esenzione");
    SetRow(exemptions, r);
    const std::string code = RowAttribute(exemptions, "codice_zd_esenzione");
    if (IsRiskExemption(code)) {
      p.exemption = code;
      p.category = kByRisk;
      p.found = true;
      return;
    }
  }
}

// The first risk diagnosis wins; a pregnancy is only a candidate, which a
// later pregnancy problem replaces and a later risk diagnosis overrules.
void TEligibleRun::JudgeByProblems(TPatient& p) {
  const THostObject problems(session_, "i_hl_dataset", "problema");
  const int rows = Load(problems, "codice=" + p.key + "|filtro_attivi");
  for (int r = 1; r <= rows; ++r) {
    AnnounceRowRead(problems, r, "codice_icd9_cm");
    SetRow(problems, r);
    const std::string icd = RowAttribute(problems, "codice_icd9_cm");
    const TRiskDiagnosis diagnosis = IsRiskDiagnosis(icd);
    if (diagnosis.risk) {
      p.diagnosis = RowAttribute(problems, "nome_problema");
      p.icd9 = icd;
      p.category = kByRisk;
      p.found = true;
      return;
    }
    if (!diagnosis.pregnancy || p.sex != "F")
      continue;
    const platform::TDateTime begun =
        tools::string2date(RowAttribute(problems, "data_inizio"), kHostDate);
    const double days = std::trunc(now_ - begun);
    if (days > kPregnancyFrom && days < kPregnancyTo) {
      p.pregnancy_name = RowAttribute(problems, "nome_problema");
      p.pregnancy_icd9 = icd;
      p.category = kByPregnancy;
    }
  }
}

void TEligibleRun::JudgeByOccupation(TPatient& p) {
  const std::string code = CutToWidth(p.occupation, 3);
  if (code == "[12") {
    p.diagnosis = "Insegnante";
    p.category = kTeacher;
    p.found = true;
  }
  if (code == "[18") {
    p.diagnosis = "Militare";
    p.category = kMilitary;
    p.found = true;
  }
}

// The patient's identity is read here, after the judgement.
TRow TEligibleRun::MakeRow(const TPatient& p) {
  TDataSet& table = w_.PazientiDS;
  TRow row = table.NewRow();
  const auto set = [&](const char* field, const std::string& value) {
    table.SetText(row, field, value);
  };
  AnnouncePatientReads({"codice_fiscale", "cognome", "nome", "sesso"});
  set("CodiceFiscale", PatientAttribute("codice_fiscale"));
  set("Cognome", PatientAttribute("cognome"));
  set("Nome", PatientAttribute("nome"));
  set("Sesso", PatientAttribute("sesso"));
  table.SetDate(row, "DataNascita", p.birth);
  set("Fascia", w_.FFascia.BandOf(p.age));
  set("Esenzione", p.exemption);
  set("Diagnosi", p.diagnosis);
  set("ICD9", p.icd9);
  set("Età", result_tables::AgeText(p.birth, p.age));
  set("Cat", p.category);
  set("Telefono", p.phone);
  set("Cellulare", p.mobile);
  set("Indirizzo", p.address);
  set("EMail", p.email);
  const TLatestOfKind latest = LatestOfKind(w_, p.key);
  set("DataVaccinazione", latest.vaccinated);
  set("Via", p.street);
  set("CAP", p.postal_code);
  set("Comune", p.municipality);
  set("DataRifiuto", latest.refused);
  return row;
}

}  // namespace

TCommandResult ExtractEligible(TMainWindowState& w) {
  THostWatch watch(*w.FSession);
  TCommandResult result = TEligibleRun(w, watch).Run();
  if (result.outcome == TCommandOutcome::kIncomplete)
    result.message = watch.ReportIncomplete();
  return result;
}

TLatestOfKind LatestOfKind(TMainWindowState& w, const std::string& key) {
  Tzd_wrap_zorvapat& session = *w.FSession;
  const THostObject vaccinations(session, "i_hl_dataset", "vaccino");
  const std::string& h = vaccinations.handle();
  const std::string criteria = "codice=" + key + "|dalla_data=" + HostDate(w.edt_Dal.Date) +
                               "|alla_data=" + HostDate(w.edt_Al.Date) + "|filtro_vaccini_eseguiti";
  const int rows = tools::string2int(session.call_method_pipe(h, "carica", criteria), 10);
  TLatestOfKind latest;
  for (int r = 1; r <= rows; ++r) {
    session.annuncia({{"call_method_pipe", {h, "setrow", std::to_string(r)}},
                      {"call_method_pipe", {h, "leggi_attributo", "codice_zd_vaccino"}}});
    session.call_method_pipe(h, "setrow", std::to_string(r));
    if (!w.IsSelectedKindVaccine(
            session.call_method_pipe(h, "leggi_attributo", "codice_zd_vaccino")))
      continue;
    session.annuncia({{"call_method_pipe", {h, "leggi_attributo", "vaccino_flag_vari"}},
                      {"call_method_pipe", {h, "leggi_attributo", "data_esecuzione"}}});
    // The host's performed records include the refusals.
    const bool refusal =
        session.call_method_pipe(h, "leggi_attributo", "vaccino_flag_vari") == kRefused;
    const std::string date = session.call_method_pipe(h, "leggi_attributo", "data_esecuzione");
    std::string& best = refusal ? latest.refused : latest.vaccinated;
    if (best.empty() || best < date)
      best = date;
  }
  // A refusal that a vaccination followed is no longer the patient's answer.
  if (!latest.vaccinated.empty() && latest.refused < latest.vaccinated)
    latest.refused.clear();
  return latest;
}

}  // namespace extraction
