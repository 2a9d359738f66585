#include "reports/eligible_summary.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <vector>

#include "campaign/risk_categories.h"
#include "campaign/vaccine_kinds.h"
#include "form/result_tables.h"
#include "form/run_walk.h"
#include "foundation/tools.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "reports/xml_output.h"

namespace reports {
namespace {

// The walk of the patients: a Categoria per run of Cat, a Fascia per run of
// bands inside it holding the run's length, and every patient counted in
// the total of the first band of the table with its band code.
class CategoryWalk {
 public:
  CategoryWalk(xmlNodePtr root, TTipoVaccino kind, const std::vector<std::string>& codes)
      : root_(root), kind_(kind), codes_(codes), totals_(codes.size(), 0) {}

  void Add(const TDataSet& t, int position) {
    runs_.Next(t, position);
    if (runs_.Began(kCat)) {
      const std::string cat = runs_.Text(kCat);
      categoria_ = AddXmlElement(root_, "Categoria");
      SetXmlAttribute(categoria_, "Nome", risk_categories::CategoryDescription(kind_, cat));
      SetXmlAttribute(categoria_, "Code", cat);
    }
    const std::string band = runs_.Text(kFascia);
    if (runs_.Began(kFascia)) {
      band_ = AddXmlElement(categoria_, "Fascia");
      SetXmlAttribute(band_, "Nome", band);
    }
    SetXmlAttribute(band_, "Value", std::to_string(runs_.Length(kFascia)));
    auto code = std::find(codes_.begin(), codes_.end(), band);
    if (code != codes_.end())
      ++totals_[static_cast<std::size_t>(code - codes_.begin())];
  }

  // The "Totale" category: every band of the table with its total.
  void AddTotals() {
    xmlNodePtr totale = AddXmlElement(root_, "Categoria");
    SetXmlAttribute(totale, "Nome", "Totale");
    SetXmlAttribute(totale, "Code", "TOT");
    for (std::size_t i = 0; i < codes_.size(); ++i) {
      xmlNodePtr fascia = AddXmlElement(totale, "Fascia");
      SetXmlAttribute(fascia, "Nome", codes_[i]);
      SetXmlAttribute(fascia, "Value", std::to_string(totals_[i]));
    }
  }

 private:
  enum Level : std::size_t { kCat, kFascia };

  xmlNodePtr root_;
  TTipoVaccino kind_;
  const std::vector<std::string>& codes_;
  std::vector<int> totals_;
  // Neither level holds a key at first or after a run above: the first
  // patient opens a category, and each category its first band.
  RunWalk runs_{{{{"Cat"}, std::nullopt, std::nullopt}, {{"Fascia"}, std::nullopt, std::nullopt}}};
  xmlNodePtr categoria_ = nullptr;
  xmlNodePtr band_ = nullptr;
};

// The first `rows` patients vaccinated in the period: those with a
// DataVaccinazione.
int VaccinatedAmong(const TDataSet& table, int rows) {
  int vaccinated = 0;
  for (int i = 0; i < rows; ++i) {
    if (!table.Text(i, "DataVaccinazione").empty())
      ++vaccinated;
  }
  return vaccinated;
}

std::string Build(TMainWindowState& w) {
  EnterApplicationDirectory();
  TDataSet& table = w.PazientiDS;
  table.SetIndexName("PazientiDSIndex2");
  xmlNodePtr root = nullptr;
  XmlDocument doc = NewXmlDocument("vaccinabili", root);
  w.FFascia.BandsToXml(root);
  AddXmlElement(root, "Stampato", result_tables::DateToText(platform::today()));
  AddXmlElement(root, "Campagna", EligibleCampaign(w));
  AddXmlElement(root, "MedicoCF", w.FUser.CodiceFiscale());
  AddXmlElement(root, "MedicoNome", w.FUser.Nome());
  AddXmlElement(root, "MedicoCognome", w.FUser.Cognome());
  const int rows = EligibleSummaryRows(w);
  const int vaccinated = VaccinatedAmong(table, rows);
  AddXmlElement(root, "Vaccinati", std::to_string(vaccinated));
  AddXmlElement(root, "DaVaccinare", std::to_string(rows - vaccinated));

  CategoryWalk walk(root, w.FTipoVaccino, w.FFascia.Codes());
  for (int i = 0; i < rows; ++i)
    walk.Add(table, i);
  walk.AddTotals();

  const std::string file = EligibleXmlName(w);
  std::string text = SaveXmlOwnerOnly(doc.get(), file);
  w.FFileXml = file;
  w.FFilePdf = DefaultEligiblePdfName(w);
  table.SetIndexName("PazientiDSIndex1");
  return text;
}

}  // namespace

std::string EligibleXmlName(const TMainWindowState& w) {
  return w.FUser.CodiceFiscale() + "_Vaccinabili.xml";
}

std::string DefaultEligiblePdfName(const TMainWindowState& w) {
  return w.FUser.CodiceFiscale() + "_" + w.KindName() + "_Vaccinabili.pdf";
}

int EligibleSummaryRows(const TMainWindowState& w) {
  return std::min<int>(w.FNumPazienti, w.PazientiDS.RecordCount());
}

std::string EligibleCampaign(const TMainWindowState& w) {
  return vaccine_kinds::KindWordsOf(w.CheckedKind()).eligible_summary +
         tools::format_date_locale(w.edt_Dal.Date, "yyyy");
}

std::string EstraiFasceVaccinabili(TMainWindowState& w, std::string* shown) {
  std::string reason;
  try {
    return Build(w);
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "eccezione";
  }
  const std::string text = "eccezione in EstraiFasceVaccinabili\r\n(" + reason + ")";
  platform::desktop().message_box(text, w.Caption, platform::MB_OK);
  if (shown != nullptr)
    *shown = text;
  return "";
}

}  // namespace reports
