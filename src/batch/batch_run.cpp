#include "batch/batch_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "batch/batch_desktop.h"
#include "batch/window_buttons.h"
#include "foundation/host_watch.h"
#include "foundation/tools.h"
#include "main/frmAmbulatorio.h"
#include "main/frmMain.h"
#include "platform/secret_text.h"
#include "session/formLogin.h"
#include "session/login.h"

namespace batch {
namespace {

constexpr const char* kProgram = "vaccinazioni: ";

// How many rows of the run a file holds, so that an empty file never
// reads as a normal one.
std::string RowsText(int rows) {
  if (rows == 0)
    return "vuoto, nessuna riga";
  return rows == 1 ? "1 riga" : std::to_string(rows) + " righe";
}

class TBatchRun {
 public:
  TBatchRun(const TBatchOptions& options, std::string& password, const TBatchStreams& streams)
      : o_(options),
        password_(password),
        s_(streams),
        desktop_(streams.err, streams.err_is_terminal),
        form_([this](TfrmLogin& dialog) { return LoginDialog(dialog); }) {}

  int Run();

 private:
  bool LoginDialog(TfrmLogin& dialog);
  bool PracticeDialog(TfrmDatiAmbulatorio& dialog);
  std::string HostRefusal();
  std::string MunicipalityRefusal();
  void SetChoices();
  std::string PeriodRefusal() const;
  int RunCommand();
  bool WriteFiles(const TFileButton& button);
  int Say(const std::string& text, int status);

  bool Requested(TOutput output) const { return o_.files.count(output) != 0; }
  const std::string& Path(TOutput output) const { return o_.files.at(output); }

  const TBatchOptions& o_;
  std::string& password_;
  const TBatchStreams& s_;
  TBatchDesktop desktop_;  // installed before the window and removed after it
  TForm1 form_;
  login::TOutcome login_ = login::TOutcome::kServerNotStarted;  // of the one attempt
  std::string comune_name_;  // the name of the given municipality code
};

int TBatchRun::Run() {
  form_.SetPracticeDialog([this](TfrmDatiAmbulatorio& dialog) { return PracticeDialog(dialog); });
  if (!form_.FormCreate()) {
    // The login's boxes said why; the status tells a server that never
    // started or could not be read from credentials that were refused.
    if (login_ == login::TOutcome::kRefused)
      return Say("accesso rifiutato.", kLoginRefused);
    if (login_ == login::TOutcome::kServerNotStarted)
      return Say("il server di Zorvane non si è avviato.", kServerNotStarted);
    return Say("impossibile leggere i dati di Zorvane.", kServerNotStarted);
  }
  const HostWatch reads(*form_.FSession);
  const std::string refusal = HostRefusal();
  if (!reads.intact())
    return Say("impossibile leggere i dati di Zorvane: " + reads.what_happened() + ".",
               kServerNotStarted);
  if (!refusal.empty())
    return Say(refusal, kBadOptions);
  SetChoices();
  if (const std::string period = PeriodRefusal(); !period.empty())
    return Say(period, kBadOptions);
  if (const int status = RunCommand(); status != kAllWritten)
    return status;
  bool all_written = true;
  for (const TFileButton& button : FileButtons()) {
    if (Requested(button.outputs.front()))
      all_written = WriteFiles(button) && all_written;
  }
  return all_written ? kAllWritten : kOutputNotWritten;
}

// One attempt: a batch run has nobody to type the password again.
bool TBatchRun::LoginDialog(TfrmLogin& dialog) {
  if (!o_.utente.empty())
    dialog.editUtente = o_.utente;
  dialog.editPassword = password_;
  platform::wipe(password_);  // the dialog hands it to the session and wipes its own
  const bool accepted = dialog.OKClick();
  login_ = dialog.Outcome();
  return accepted;
}

// The dialog opens filled from the stored code; a given code takes its
// place; OK stores it, as the doctor's OK would.
bool TBatchRun::PracticeDialog(TfrmDatiAmbulatorio& dialog) {
  dialog.FormActivate();
  if (!o_.comune.empty()) {
    dialog.edt_comune_istat.Text = o_.comune;
    dialog.edt_Comune.Text = comune_name_;
  }
  return dialog.Button1Click();
}

std::string TBatchRun::HostRefusal() {
  if (o_.vaccinatore == TVaccinatore::kEsecutore && !form_.FSceltaEsecutore) {
    return "--esecutore: questo host (zorvapat.exe più vecchio di 13.39.46.128) non offre la "
           "scelta fra esecutore e titolare ed estrae sempre i pazienti del titolare "
           "(--titolare).";
  }
  if (Requested(TOutput::kCsv) && form_.FCodiceRegione != kRegionOfTheRegionalFile) {
    return std::string("--csv: il file regionale si salva solo nella regione \"") +
           kRegionOfTheRegionalFile + "\"; la regione dell'utente è \"" + form_.FCodiceRegione +
           "\".";
  }
  return Requested(TOutput::kCsv) ? MunicipalityRefusal() : "";
}

// Checked before the extraction, so that a long run does not end in a
// practice dialog that cannot be filled.
std::string TBatchRun::MunicipalityRefusal() {
  Tzd_wrap_zorvapat& session = *form_.FSession;
  if (o_.comune.empty()) {
    if (tools::is_blank(session.get_opzione("macchina", "codice_comune_ambulatorio")))
      return "--csv: nessun comune dell'ambulatorio memorizzato: indicarlo con --comune CODICE.";
    return "";
  }
  // The code has six digits (batch_options.cpp): nothing to quote.
  comune_name_ =
      session.sql_into("zd_gate", "SELECT dbvdescr FROM comu_diz WHERE tipo = '10' and code1 = '" +
                                      o_.comune + "' and code4 = '" + form_.FCodiceRegione + "'");
  if (tools::is_blank(comune_name_)) {
    return "--comune " + o_.comune + ": nessun comune con questo codice ISTAT nella regione \"" +
           form_.FCodiceRegione + "\" del dizionario dell'host.";
  }
  return "";
}

void TBatchRun::SetChoices() {
  ClickKind(form_, o_.tipo);
  if (o_.dal)
    form_.edt_Dal.Date = *o_.dal;
  // The window's date picker changes the day and keeps the time of day.
  if (o_.al) {
    const double time_of_day = form_.edt_Al.Date - std::floor(form_.edt_Al.Date);
    form_.edt_Al.Date = *o_.al + time_of_day;
  }
  if (form_.FSceltaEsecutore && o_.vaccinatore != TVaccinatore::kAsAtStartUp) {
    form_.rbEsecutoreClick(o_.vaccinatore == TVaccinatore::kEsecutore ? form_.rbEsecutore
                                                                      : form_.rbTitolare);
  }
  form_.chk_solo_asl.Checked = o_.solo_asl;
  form_.cbx_anche_non_in_carico.Checked = o_.anche_non_in_carico;
  if (o_.coorte1) {
    form_.edt_coorte1.Text = *o_.coorte1;
    form_.edt_coorte1Change();
  }
  if (o_.coorte2) {
    form_.edt_coorte2.Text = *o_.coorte2;
    form_.edt_coorte2Change();
  }
}

// The period as the window holds it once the defaults filled what was not
// given (from 31 August, to today): a --dal after today, or an --al before
// that 31 August, would run an empty extraction.
std::string TBatchRun::PeriodRefusal() const {
  const double from = std::floor(form_.edt_Dal.Date);
  const double to = std::floor(form_.edt_Al.Date);
  if (from <= to)
    return "";
  const std::string dal = tools::format_date_locale(from, "dd/mm/yyyy");
  const std::string al = tools::format_date_locale(to, "dd/mm/yyyy");
  if (!o_.al) {
    return "Il periodo finisce prima di cominciare: --dal " + dal +
           " viene dopo la fine del periodo, oggi (" + al + "); indicare anche --al.";
  }
  return "Il periodo finisce prima di cominciare: --al " + al +
         " viene prima dell'inizio del periodo, il " + dal + "; indicare anche --dal.";
}

int TBatchRun::RunCommand() {
  const TCommandButton& command = CommandButtonOf(o_.comando);
  if (!Usable(form_.*command.button)) {
    return Say("la finestra non offre \"" + (form_.*command.button).Caption + "\" per --tipo " +
                   KindName(o_.tipo) + ".",
               kBadOptions);
  }
  desktop_.FollowProgress(&(form_.*command.progress).Caption);
  const TCommandResult result = (form_.*command.click)();
  desktop_.FollowProgress(nullptr);
  if (!result.done())
    return Say("estrazione incompleta: nessun file scritto.", kExtractionIncomplete);
  return kAllWritten;
}

// One file button: its dialogs answered in the order its command asks for
// its files (a file not wanted is declined by its question, or else by
// cancelling its dialog), clicked, and each of its files found among those
// it wrote anew, or not.
bool TBatchRun::WriteFiles(const TFileButton& button) {
  std::vector<TOutput> outputs;
  for (std::size_t i = 0; i < button.asks.size(); ++i) {
    const reports::TAskedFile& asked = button.asks[i];
    const TOutput output = button.outputs[i];
    const bool wanted = Requested(output);
    if (asked.question != nullptr)
      desktop_.AnswerQuestion(wanted);
    if (wanted) {
      desktop_.AnswerFileDialog(Path(output));
      if (asked.write_anyway != nullptr)
        desktop_.AnswerQuestion(o_.written_anyway.count(output) != 0);
      outputs.push_back(output);
    } else if (asked.question == nullptr) {
      desktop_.AnswerFileDialog(std::nullopt);
    }
  }
  TCommandResult result;
  if (Usable(form_.*button.button)) {
    result = button.click(form_);
  } else {
    s_.err << kProgram << "la finestra non offre \"" << (form_.*button.button).Caption
           << "\" dopo questa estrazione.\n";
  }
  desktop_.ForgetAnswers();

  bool all_written = true;
  for (TOutput output : outputs) {
    const std::string name = WrittenName(output, Path(output));
    if (std::find(result.files.begin(), result.files.end(), name) != result.files.end()) {
      const auto rows = result.rows_in.find(name);
      s_.out << "Scritto " << name << ": "
             << RowsText(rows != result.rows_in.end() ? rows->second : 0) << '\n'
             << std::flush;
    } else {
      s_.err << kProgram << "non scritto " << name << " (" << RuleOf(output).option << ").\n";
      all_written = false;
    }
  }
  return all_written;
}

int TBatchRun::Say(const std::string& text, int status) {
  s_.err << kProgram << text << '\n' << std::flush;
  return status;
}

}  // namespace

int RunBatch(const TBatchOptions& options, std::string& password, const TBatchStreams& streams) {
  return TBatchRun(options, password, streams).Run();
}

}  // namespace batch
