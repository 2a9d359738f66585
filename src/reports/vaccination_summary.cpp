#include "reports/vaccination_summary.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "campaign/vaccine_kinds.h"
#include "form/result_tables.h"
#include "form/run_walk.h"
#include "foundation/tools.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "reports/xml_output.h"

namespace reports {
namespace {

// The list document holds the first fields of a vaccination row.
constexpr int kListFields = 20;

std::string YearText(platform::TDateTime date) {
  auto parts = platform::decode_date(date);
  if (!parts)
    return "";
  char text[16];
  std::snprintf(text, sizeof text, "%4.4d", parts->year);
  return text;
}

// Stampato to Al, the header of both documents.
void AddHeader(xmlNodePtr root, const TMainWindowState& w, const std::string& campagna) {
  AddXmlElement(root, "Stampato", result_tables::DateToText(platform::today()));
  AddXmlElement(root, "Campagna", campagna);
  AddXmlElement(root, "MedicoCF", w.FUser.CodiceFiscale());
  AddXmlElement(root, "MedicoNome", w.FUser.Nome());
  AddXmlElement(root, "MedicoCognome", w.FUser.Cognome());
  AddXmlElement(root, "Dal", result_tables::DateToText(w.edt_Dal.Date));
  AddXmlElement(root, "Al", result_tables::DateToText(w.edt_Al.Date));
}

// The element of a field in the list document: every "à" becomes "a" and
// every blank "_"; the category's description has a name of its own.
std::string ListElementName(const std::string& field) {
  if (field == "Categoria Descrizione")
    return "Categoria_descrizione";
  std::string name;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field.compare(i, 2, "\u00E0") == 0) {
      name += 'a';
      ++i;
    } else {
      name += field[i] == ' ' ? '_' : field[i];
    }
  }
  return name;
}

// Saves the declared document and records where it went.
std::string SaveSummary(TMainWindowState& w, xmlDocPtr doc) {
  const std::string file = SummaryXmlName(w);
  std::string text = SaveXmlOwnerOnly(doc, file);
  w.FFileXml = file;
  w.FFilePdf = DefaultSummaryPdfName(w);
  return text;
}

std::string BuildList(TMainWindowState& w) {
  EnterApplicationDirectory();
  xmlNodePtr root = nullptr;
  XmlDocument doc = NewXmlDocument("vaccinazioni", root);
  AddHeader(root, w,
            vaccine_kinds::KindWordsOf(w.FTipoVaccino).listed_summary + YearText(w.edt_Dal.Date));

  TDataSet& table = w.ClientDSVaccini;
  const int fields = std::min(kListFields, table.FieldCount());
  std::vector<std::string> names;
  names.reserve(fields);
  for (int f = 0; f < fields; ++f)
    names.push_back(ListElementName(table.Fields()[f].name));
  const int rows = SummaryRows(w);
  for (int i = 0; i < rows; ++i) {
    xmlNodePtr vaccino = AddXmlElement(root, "Vaccino");
    for (int f = 0; f < fields; ++f) {
      AddXmlElement(vaccino, names[f], table.DisplayText(i, f));
      if (names[f] == "Lotto") {
        const std::string lot = table.Text(i, "Lotto");
        AddXmlElement(vaccino, "numero_lotto", result_tables::LotOrExpiry(lot, false));
        AddXmlElement(vaccino, "data_scadenza_lotto", result_tables::LotOrExpiry(lot, true));
      }
    }
  }
  std::string text = SaveSummary(w, doc.get());
  table.SetIndexName("ClientDSVacciniIndex1");
  return text;
}

// The walk of the grouped document: a Tipo per run of Tipo and Minsan, a
// Categoria per run of categories inside it, a Fascia per run of bands
// inside that, holding the run's length.
class GroupWalk {
 public:
  explicit GroupWalk(xmlNodePtr root) : root_(root) {}

  void Add(const TDataSet& t, int position) {
    runs_.Next(t, position);
    if (runs_.Began(kTipo)) {
      tipo_ = AddXmlElement(root_, "Tipo");
      SetXmlAttribute(tipo_, "Code", std::to_string(runs_.Runs(kTipo)));
      SetXmlAttribute(tipo_, "Nome", runs_.Text(kTipo, 0));
      SetXmlAttribute(tipo_, "Minsan", runs_.Text(kTipo, 1));
      SetXmlAttribute(tipo_, "Farmaco", t.Text(position, "Farmaco"));
    }
    if (runs_.Began(kCategoria)) {
      categoria_ = AddXmlElement(tipo_, "Categoria");
      SetXmlAttribute(categoria_, "Nome", t.Text(position, "Categoria Descrizione"));
      SetXmlAttribute(categoria_, "Code", runs_.Text(kCategoria));
    }
    if (runs_.Began(kFascia)) {
      band_ = AddXmlElement(categoria_, "Fascia");
      SetXmlAttribute(band_, "Nome", runs_.Text(kFascia));
    }
    SetXmlAttribute(band_, "Value", std::to_string(runs_.Length(kFascia)));
  }

 private:
  enum Level : std::size_t { kTipo, kCategoria, kFascia };

  xmlNodePtr root_;
  // No level holds a key at first or after a run above, so the first row
  // always opens a group, even with an empty Tipo and Minsan: its
  // categories need a Tipo to sit in.
  RunWalk runs_{{{{"Tipo", "Minsan"}, std::nullopt, std::nullopt},
                 {{"Categoria"}, std::nullopt, std::nullopt},
                 {{"Fascia"}, std::nullopt, std::nullopt}}};
  xmlNodePtr tipo_ = nullptr;
  xmlNodePtr categoria_ = nullptr;
  xmlNodePtr band_ = nullptr;
};

std::string BuildGroups(TMainWindowState& w) {
  EnterApplicationDirectory();
  TDataSet& table = w.ClientDSVaccini;
  table.SetIndexName("ClientDSVacciniIndex2");
  xmlNodePtr root = nullptr;
  XmlDocument doc = NewXmlDocument("vaccinazioni", root);
  w.FFascia.BandsToXml(root);
  // The word follows the kind radio that is on.
  const std::string word = vaccine_kinds::KindWordsOf(w.CheckedKind()).grouped_summary;
  AddHeader(root, w, word + YearText(w.edt_Dal.Date) + "/" + YearText(w.edt_Al.Date));
  GroupWalk walk(root);
  const int rows = SummaryRows(w);
  for (int i = 0; i < rows; ++i)
    walk.Add(table, i);
  return SaveSummary(w, doc.get());
}

// Runs a builder; a failure gives "" and its reason, never an exception.
template <typename Builder>
std::string Guarded(Builder build, std::string* error) {
  try {
    return build();
  } catch (const std::exception& e) {
    if (error != nullptr)
      *error = e.what();
  } catch (...) {
    if (error != nullptr)
      *error = "eccezione";
  }
  return "";
}

bool IsForbiddenInXml(char32_t c) {
  if (c < 0x20)
    return c != 0x09 && c != 0x0A && c != 0x0D;
  return (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF;
}

}  // namespace

bool IsGroupedKind(TTipoVaccino kind) {
  return kind == tvInfluenza || kind == tvPneumococco || kind == tvZoster;
}

std::string SummaryXmlName(const TMainWindowState& w) {
  return w.FUser.CodiceFiscale() + "_Vaccinazioni.xml";
}

std::string DefaultSummaryPdfName(const TMainWindowState& w) {
  return w.FUser.CodiceFiscale() + "_" + w.KindName() + "_Vaccinazioni_" +
         tools::format_date_locale(platform::today(), "yyyy-mm-dd") + ".pdf";
}

int SummaryRows(const TMainWindowState& w) {
  const int rows = w.ClientDSVaccini.RecordCount();
  return IsGroupedKind(w.FTipoVaccino) ? std::min(w.FNumVaccinazioni, rows) : rows;
}

std::string SummaryToXml(TMainWindowState& w, std::string* error) {
  if (IsGroupedKind(w.FTipoVaccino))
    return GroupsToXml(w, error);
  return Guarded([&w] { return BuildList(w); }, error);
}

std::string GroupsToXml(TMainWindowState& w, std::string* error) {
  std::string text = Guarded([&w] { return BuildGroups(w); }, error);
  // The grid goes back to the order of addition whatever happened.
  w.ClientDSVaccini.SetIndexName("ClientDSVacciniIndex1");
  return text;
}

std::string XmlSafeText(const std::string& text) {
  bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80;
  });
  if (plain)
    return text;
  std::string safe;
  safe.reserve(text.size());
  for (char32_t c : platform::utf8_to_code_points(text))
    platform::append_utf8(safe, IsForbiddenInXml(c) ? U' ' : c);
  return safe;
}

}  // namespace reports
