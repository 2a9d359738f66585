#include "reports/regional_file.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "campaign/vaccine_kinds.h"
#include "form/result_tables.h"
#include "foundation/tools.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/output_file.h"

namespace reports {
namespace {

constexpr const char* kColumns[] = {"Idexternal",
                                    "Actioncode",
                                    "Cfassistito",
                                    "Idambulatorio",
                                    "Codicestruttura",
                                    "Dataerogazione",
                                    "Idvaccino",
                                    "Numerodose",
                                    "Codiceaic",
                                    "Numerolotto",
                                    "Datascadenzalotto",
                                    "Idsitoinoculazione",
                                    "Idviasomministrazione",
                                    "Note",
                                    "Condesprischio",
                                    "Avrrtregioneerogazione",
                                    "Avrrtstatoerogazione",
                                    "Avrrtcomuneerogazione",
                                    "Avrrtluogoerogazionedesc",
                                    "Operatorecf",
                                    "Operatorenome",
                                    "Operatorecognome",
                                    "Aziendaoperatore",
                                    "Codicepagamento",
                                    "Cfmedico",
                                    "Nomemedico",
                                    "Cognomemedico",
                                    "Aziendamedico",
                                    "Tipovaccinatore"};

// One line: the values joined by ";", each ";", CR or LF inside a value
// written as a blank, CR LF at the end; Windows-1252.
std::string Line(const std::vector<std::string>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      line += ';';
    for (char c : values[i])
      line += c == ';' || c == '\r' || c == '\n' ? ' ' : c;
  }
  return platform::utf8_to_cp1252(line) + "\r\n";
}

// The values of the row at `position` of the table's current order.
std::vector<std::string> RowValues(TMainWindowState& w, const TPracticePlace& place, int position) {
  const TDataSet& t = w.ClientDSVaccini;
  const TUser& doctor = w.FUser;
  const platform::TDateTime data = t.Date(position, "Data");
  const std::string dose = t.Text(position, "Dose");
  const std::string azienda = w.FCodiceRegione + doctor.Asl();
  return {
      doctor.CodiceRegionale() + "-" + doctor.CodiceFiscale() +
          tools::format_date_locale(data, "-yyyymmdd-") + t.Text(position, "id") + "-" +
          t.Text(position, "idrow"),
      "1",
      t.Text(position, "CodiceFiscale"),
      "",
      "",
      tools::format_date_locale(data, "dd-mm-yyyy"),
      vaccine_kinds::RegionalKindCode(w.KindCodes(), t.Text(position, "Tipo")),
      tools::is_blank(dose) ? "1" : dose,
      t.Text(position, "Minsan"),
      t.Text(position, "numero_lotto"),
      result_tables::ConvertDateText(t.Text(position, "data_scadenza_lotto"), "yyyy-mm-dd",
                                     "dd-mm-yyyy"),
      "",
      "",
      "",
      "",
      w.FCodiceRegione,
      "100",
      place.CodiceIstatComune,
      place.NomeComune,
      doctor.CodiceFiscale(),
      doctor.Nome(),
      doctor.Cognome(),
      azienda,
      "01",
      doctor.CodiceFiscale(),
      doctor.Nome(),
      doctor.Cognome(),
      azienda,
      "3",
  };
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
  // Refusals are no doses given: they never go to the registry.
  if (w.FNoVax)
    return Failed(kRefusalsNotUploaded);
  TCommandResult result;
  const std::optional<TPracticePlace> place = ask_place ? ask_place() : std::nullopt;
  if (!place) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  std::string file =
      w.FUser.CodiceFiscale() + "_" + tools::format_date_locale(w.edt_Dal.Date, "yyyy") + ".csv";
  if (!tools::FileDialog("", false, file, "Report", "./", "File csv|*.csv")) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  if (!Replaceable(file))
    return Failed("Non riesco a scrivere su " + file);

  const TDataSet& t = w.ClientDSVaccini;
  try {
    platform::OutputFile out(file, platform::OutputFile::Kind::kNamed);
    out.write(Line(std::vector<std::string>(std::begin(kColumns), std::end(kColumns))));
    for (int p = 0; p < t.RecordCount(); ++p)
      out.write(Line(RowValues(w, *place, p)));
    out.commit(file);
  } catch (...) {
    tools::set_last_error("Errore in salva file csv (" + file + ")");
    return Failed("Errore in salva file csv (" + file + ")");
  }
  result.files.push_back(file);
  result.rows_walked = t.RecordCount();
  return result;
}

}  // namespace reports
