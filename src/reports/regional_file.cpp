#include "reports/regional_file.h"

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "campaign/vaccine_kinds.h"
#include "form/result_tables.h"
#include "foundation/tools.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/output_file.h"

namespace reports {
namespace {

// How the value of a column is made from a row of the table.
enum class Source {
  kFixed,          // the text as it is
  kField,          // the field of the row as it is
  kIdExternal,     // regional code-fiscal code-yyyymmdd-id-idrow of the doctor and the row
  kDate,           // "Data" as "dd-mm-yyyy"
  kKindCode,       // the regional code of the kind of the vaccine ("Tipo")
  kDose,           // "Dose", "1" when blank
  kExpiry,         // "data_scadenza_lotto" from "yyyy-mm-dd" to "dd-mm-yyyy"
  kRegion,         // the region
  kPlaceCode,      // the practice's municipality: its ISTAT code
  kPlaceName,      // and its name
  kDoctorCode,     // the doctor's fiscal code
  kDoctorName,     // the doctor's first name
  kDoctorSurname,  // the doctor's surname
  kDoctorAzienda,  // the region followed by the doctor's Asl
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
    {"Operatorecf", Source::kDoctorCode},
    {"Operatorenome", Source::kDoctorName},
    {"Operatorecognome", Source::kDoctorSurname},
    {"Aziendaoperatore", Source::kDoctorAzienda},
    {"Codicepagamento", Source::kFixed, "01"},
    {"Cfmedico", Source::kDoctorCode},
    {"Nomemedico", Source::kDoctorName},
    {"Cognomemedico", Source::kDoctorSurname},
    {"Aziendamedico", Source::kDoctorAzienda},
    {"Tipovaccinatore", Source::kFixed, "3"},
};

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

// The value of a column for the row at `position` of the table's current order.
std::string ColumnValue(TMainWindowState& w, const TPracticePlace& place, const Column& column,
                        int position) {
  const TDataSet& t = w.ClientDSVaccini;
  const TUser& doctor = w.FUser;
  switch (column.source) {
    case Source::kFixed:
      return column.text;
    case Source::kField:
      return t.Text(position, column.text);
    case Source::kIdExternal:
      return doctor.CodiceRegionale() + "-" + doctor.CodiceFiscale() +
             tools::format_date_locale(t.Date(position, "Data"), "-yyyymmdd-") +
             t.Text(position, "id") + "-" + t.Text(position, "idrow");
    case Source::kDate:
      return tools::format_date_locale(t.Date(position, "Data"), "dd-mm-yyyy");
    case Source::kKindCode:
      return vaccine_kinds::RegionalKindCode(w.KindCodes(), t.Text(position, "Tipo"));
    case Source::kDose: {
      const std::string dose = t.Text(position, "Dose");
      return tools::is_blank(dose) ? "1" : dose;
    }
    case Source::kExpiry:
      return result_tables::ConvertDateText(t.Text(position, "data_scadenza_lotto"), "yyyy-mm-dd",
                                            "dd-mm-yyyy");
    case Source::kRegion:
      return w.FCodiceRegione;
    case Source::kPlaceCode:
      return place.CodiceIstatComune;
    case Source::kPlaceName:
      return place.NomeComune;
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

// The line of the row at `position`: the value of each column.
std::vector<std::string> RowValues(TMainWindowState& w, const TPracticePlace& place, int position) {
  std::vector<std::string> values;
  values.reserve(std::size(kColumns));
  for (const Column& column : kColumns)
    values.push_back(ColumnValue(w, place, column, position));
  return values;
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

  const TDataSet& t = w.ClientDSVaccini;
  try {
    platform::OutputFile out(file, platform::OutputFile::Kind::kNamed);
    out.write(Line(Names()));
    for (int p = 0; p < t.RecordCount(); ++p)
      out.write(Line(RowValues(w, *place, p)));
    out.commit(file);
  } catch (...) {
    tools::set_last_error("Errore in salva file csv (" + file + ")");
    return Failed("Errore in salva file csv (" + file + ")");
  }
  result.Wrote(file, t.RecordCount());
  result.rows_walked = t.RecordCount();
  return result;
}

}  // namespace reports
