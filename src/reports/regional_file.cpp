#include "reports/regional_file.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "campaign/vaccine_kinds.h"
#include "extraction/host_run.h"
#include "extraction/professionals.h"
#include "form/result_tables.h"
#include "foundation/tools.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/output_file.h"
#include "platform/text.h"
#include "reports/workbook_export.h"

namespace reports {
namespace {

// The question's list shows this many rows; the count tells the rest.
constexpr std::size_t kListedWithoutLot = 10;

// Who the operator columns name: whoever gave the dose.
struct TOperator {
  std::string fiscal_code;
  std::string nome;
  std::string cognome;
};

// A line of the file: a row of the table and who gave its dose.
struct TUploadLine {
  const TRow* row;
  TOperator op;
};

// How the value of a column is made from a row of the table.
enum class Source {
  kFixed,            // the text as it is
  kField,            // the field of the row as it is
  kIdExternal,       // regional code-fiscal code-yyyymmdd-id-idrow of the doctor and the row
  kDate,             // "Data" as "dd-mm-yyyy"
  kKindCode,         // the regional code of the kind of the vaccine ("Tipo")
  kDose,             // "Dose", "1" when blank
  kExpiry,           // "data_scadenza_lotto" from "yyyy-mm-dd" to "dd-mm-yyyy"
  kRegion,           // the region
  kPlaceCode,        // the practice's municipality: its ISTAT code
  kPlaceName,        // and its name
  kOperatorCode,     // the fiscal code of whoever gave the dose
  kOperatorName,     // his first name
  kOperatorSurname,  // his surname
  kDoctorCode,       // the doctor's fiscal code
  kDoctorName,       // the doctor's first name
  kDoctorSurname,    // the doctor's surname
  kDoctorAzienda,    // the region followed by the doctor's Asl
};

struct Column {
  const char* name;
  Source source;
  const char* text = "";  // the text of kFixed, the field of kField
};

constexpr Column kColumns[] = {
    {"Idexternal", Source::kIdExternal},
    {"Actioncode", Source::kFixed, "1"},
    {"Cfassistito", Source::kField, "CodiceFiscale"},
    {"Idambulatorio", Source::kFixed},
    {"Codicestruttura", Source::kFixed},
    {"Dataerogazione", Source::kDate},
    {"Idvaccino", Source::kKindCode},
    {"Numerodose", Source::kDose},
    {"Codiceaic", Source::kField, "Minsan"},
    {"Numerolotto", Source::kField, "numero_lotto"},
    {"Datascadenzalotto", Source::kExpiry},
    {"Idsitoinoculazione", Source::kFixed},
    {"Idviasomministrazione", Source::kFixed},
    {"Note", Source::kFixed},
    {"Condesprischio", Source::kFixed},
    {"Avrrtregioneerogazione", Source::kRegion},
    {"Avrrtstatoerogazione", Source::kFixed, "100"},
    {"Avrrtcomuneerogazione", Source::kPlaceCode},
    {"Avrrtluogoerogazionedesc", Source::kPlaceName},
    {"Operatorecf", Source::kOperatorCode},
    {"Operatorenome", Source::kOperatorName},
    {"Operatorecognome", Source::kOperatorSurname},
    {"Aziendaoperatore", Source::kDoctorAzienda},
    {"Codicepagamento", Source::kFixed, "01"},
    {"Cfmedico", Source::kDoctorCode},
    {"Nomemedico", Source::kDoctorName},
    {"Cognomemedico", Source::kDoctorSurname},
    {"Aziendamedico", Source::kDoctorAzienda},
    {"Tipovaccinatore", Source::kFixed, "3"},
};

// One line: the values joined by ";", each ";", quote and character below
// 0x20 inside a value written as a blank, CR LF at the end; Windows-1252.
std::string Line(const std::vector<std::string>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      line += ';';
    for (char c : values[i])
      line += text::is_blank_char(c) || c == ';' || c == '"' ? ' ' : c;
  }
  return platform::utf8_to_cp1252(line) + "\r\n";
}

// The value of a column for one line.
std::string ColumnValue(TMainWindowState& w, const TPracticePlace& place, const Column& column,
                        const TUploadLine& line) {
  const TDataSet& t = w.ClientDSVaccini;
  const TRow& row = *line.row;
  const TUser& doctor = w.FUser;
  switch (column.source) {
    case Source::kFixed:
      return column.text;
    case Source::kField:
      return t.TextOf(row, column.text);
    case Source::kIdExternal:
      return doctor.CodiceRegionale() + "-" + doctor.CodiceFiscale() +
             tools::format_date_locale(t.DateOf(row, "Data"), "-yyyymmdd-") + t.TextOf(row, "id") +
             "-" + t.TextOf(row, "idrow");
    case Source::kDate:
      return tools::format_date_locale(t.DateOf(row, "Data"), "dd-mm-yyyy");
    case Source::kKindCode:
      return vaccine_kinds::RegionalKindCode(w.KindCodes(), t.TextOf(row, "Tipo"));
    case Source::kDose: {
      const std::string dose = t.TextOf(row, "Dose");
      return tools::is_blank(dose) ? "1" : dose;
    }
    case Source::kExpiry:
      return result_tables::ConvertDateText(t.TextOf(row, "data_scadenza_lotto"), "yyyy-mm-dd",
                                            "dd-mm-yyyy");
    case Source::kRegion:
      return w.FCodiceRegione;
    case Source::kPlaceCode:
      return place.CodiceIstatComune;
    case Source::kPlaceName:
      return place.NomeComune;
    case Source::kOperatorCode:
      return line.op.fiscal_code;
    case Source::kOperatorName:
      return line.op.nome;
    case Source::kOperatorSurname:
      return line.op.cognome;
    case Source::kDoctorCode:
      return doctor.CodiceFiscale();
    case Source::kDoctorName:
      return doctor.Nome();
    case Source::kDoctorSurname:
      return doctor.Cognome();
    case Source::kDoctorAzienda:
      return w.FCodiceRegione + doctor.Asl();
  }
  return "";
}

// The header line: the names of the columns.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Column& column : kColumns)
    names.emplace_back(column.name);
  return names;
}

// The value of each column of a line.
std::vector<std::string> LineValues(TMainWindowState& w, const TPracticePlace& place,
                                    const TUploadLine& line) {
  std::vector<std::string> values;
  values.reserve(std::size(kColumns));
  for (const Column& column : kColumns)
    values.push_back(ColumnValue(w, place, column, line));
  return values;
}

// Who gave the doses: the professional of each fiscal code, asked of the
// host once. The doctor's own code and a row with none name the doctor.
class TOperators {
 public:
  explicit TOperators(TMainWindowState& w) : w_(w) {}

  // Nothing for a dose given by someone who is not a user of the host.
  std::optional<TOperator> Of(const std::string& fiscal_code) {
    const TUser& doctor = w_.FUser;
    if (text::is_blank(fiscal_code) || fiscal_code == doctor.CodiceFiscale())
      return TOperator{doctor.CodiceFiscale(), doctor.Nome(), doctor.Cognome()};
    auto known = known_.find(fiscal_code);
    if (known == known_.end())
      known = known_.emplace(fiscal_code, Ask(fiscal_code)).first;
    return known->second;
  }

  // False when a search went unanswered: who gave some doses is unknown.
  bool Answered() const { return answered_; }

 private:
  std::optional<TOperator> Ask(const std::string& fiscal_code) {
    const extraction::TProfessionalSearch search =
        extraction::FindProfessional(*w_.FSession, fiscal_code);
    answered_ = answered_ && search.answered;
    if (!search.found || !search.found->utente)
      return std::nullopt;
    return TOperator{fiscal_code, search.found->nome, search.found->cognome};
  }

  TMainWindowState& w_;
  std::map<std::string, std::optional<TOperator>> known_;
  bool answered_ = true;
};

// What goes into the file, and the doses left out by fiscal code in the
// order they first come.
struct TUpload {
  std::vector<TUploadLine> lines;
  std::vector<std::pair<std::string, int>> left_out;
  int left_out_doses = 0;
};

// Every row of the run, in the table's order, with who gave its dose;
// nothing when the host did not say it for every row.
std::optional<TUpload> Gather(TMainWindowState& w) {
  const TDataSet& t = w.ClientDSVaccini;
  const extraction::THostWatch watch(*w.FSession);
  TOperators operators(w);
  TUpload upload;
  for (const TRow* row : t.RowsInOrder()) {
    const std::string fiscal_code = t.TextOf(*row, "CodiceFiscalePrescrittore");
    if (std::optional<TOperator> op = operators.Of(fiscal_code)) {
      upload.lines.push_back({row, std::move(*op)});
      continue;
    }
    auto same = [&](const auto& entry) { return entry.first == fiscal_code; };
    auto entry = std::find_if(upload.left_out.begin(), upload.left_out.end(), same);
    if (entry == upload.left_out.end())
      entry = upload.left_out.insert(entry, {fiscal_code, 0});
    ++entry->second;
    ++upload.left_out_doses;
  }
  if (!operators.Answered() || !watch.Intact())
    return std::nullopt;
  return upload;
}

// The box that says which doses stay out of the file; the text shown.
std::string ShowLeftOut(const TUpload& upload) {
  std::string text =
      "Vaccinazioni lasciate fuori dal file perché eseguite da chi non è utente di Zorvane "
      "(enti che le trasmettono da sé al registro regionale): " +
      std::to_string(upload.left_out_doses);
  for (const auto& [fiscal_code, doses] : upload.left_out)
    text += "\n" + fiscal_code + ": " + std::to_string(doses);
  tools::message_box(text, kExportCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
  return text;
}

bool LacksLot(const TDataSet& t, const TRow& row) {
  return text::is_blank(t.TextOf(row, "numero_lotto")) ||
         text::is_blank(t.TextOf(row, "data_scadenza_lotto"));
}

// "Verdi Anna, 05/10/2015, Vaxigrip": the patient, the date and the vaccine
// of a row, each told by the first field that holds it.
std::string RowWords(const TDataSet& t, const TRow& row) {
  auto first_held = [&](std::initializer_list<std::string> texts) {
    for (const std::string& held : texts) {
      if (!text::is_blank(held))
        return std::string(text::trim(held));
    }
    return std::string();
  };
  const std::string patient = first_held(
      {t.TextOf(row, "Cognome") + " " + t.TextOf(row, "Nome"), t.TextOf(row, "CodiceFiscale")});
  const std::string vaccine =
      first_held({t.TextOf(row, "Farmaco"), t.TextOf(row, "Minsan"), t.TextOf(row, "Tipo")});
  return patient + ", " + tools::format_date_locale(t.DateOf(row, "Data"), "dd/mm/yyyy") + ", " +
         vaccine;
}

// Lists the lines without a lot number or an expiry and asks whether to
// write them anyway; true when there is none, or for Yes.
bool ConfirmLinesWithoutLot(const TDataSet& t, const TUpload& upload, std::string& shown) {
  std::vector<const TRow*> lacking;
  for (const TUploadLine& line : upload.lines) {
    if (LacksLot(t, *line.row))
      lacking.push_back(line.row);
  }
  if (lacking.empty())
    return true;
  std::string text = "Vaccinazioni senza numero di lotto o senza data di scadenza: " +
                     std::to_string(lacking.size()) + "\n";
  for (std::size_t i = 0; i < lacking.size() && i < kListedWithoutLot; ++i)
    text += RowWords(t, *lacking[i]) + "\n";
  if (lacking.size() > kListedWithoutLot)
    text += "... e altre " + std::to_string(lacking.size() - kListedWithoutLot) + "\n";
  text +=
      "\nIl registro regionale può rifiutare il file. Completarle nella scheda vaccinazioni di "
      "Zorvane e ripetere l'estrazione: una modifica fatta nella griglia si perde alla prossima "
      "estrazione.";
  shown = text;
  return Ask(*kRegionalFiles[0].write_anyway, text);
}

// False when something is in the way that the finished file could not
// replace: a directory, or a file in a directory that cannot be written.
bool Replaceable(const std::string& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status))
    return true;
  if (std::filesystem::is_directory(status))
    return false;
  std::filesystem::path directory = std::filesystem::path(file).parent_path();
  if (directory.empty())
    directory = ".";
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

TCommandResult Failed(const std::string& text) {
  tools::message_box(text, "Errore", platform::MB_OK);
  return TCommandResult{TCommandOutcome::kFailed, {}, text};
}

}  // namespace

TCommandResult SaveRegionalFile(TMainWindowState& w, const TPracticePlaceQuery& ask_place) {
  // Refusals are no doses given, and a run stopped part way holds only a
  // part of the campaign: neither goes to the registry.
  if (w.FNoVax)
    return Failed(kRefusalsNotUploaded);
  if (w.VaccinationRunIncomplete)
    return Failed(kIncompleteRunNotUploaded);
  TCommandResult result;
  const std::optional<TPracticePlace> place = ask_place ? ask_place() : std::nullopt;
  if (!place) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  const std::optional<std::string> chosen = AskFile(
      kRegionalFiles[0].dialog,
      w.FUser.CodiceFiscale() + "_" + tools::format_date_locale(w.edt_Dal.Date, "yyyy") + ".csv");
  if (!chosen) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  const std::string& file = *chosen;
  if (!Replaceable(file))
    return Failed("Non riesco a scrivere su " + file);

  const std::optional<TUpload> upload = Gather(w);
  if (!upload)
    return Failed(kOperatorsUnknown);
  result.rows_walked = static_cast<int>(upload->lines.size()) + upload->left_out_doses;
  if (upload->left_out_doses > 0)
    result.message = ShowLeftOut(*upload);
  if (!ConfirmLinesWithoutLot(w.ClientDSVaccini, *upload, result.message)) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }

  try {
    platform::OutputFile out(file, platform::OutputFile::Kind::kNamed);
    out.write(Line(Names()));
    for (const TUploadLine& line : upload->lines)
      out.write(Line(LineValues(w, *place, line)));
    out.commit(file);
  } catch (...) {
    tools::set_last_error("Errore in salva file csv (" + file + ")");
    return Failed("Errore in salva file csv (" + file + ")");
  }
  result.Wrote(file, static_cast<int>(upload->lines.size()));
  result.message = ShowSaved(file);
  return result;
}

}  // namespace reports
