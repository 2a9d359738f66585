// Writes one workbook of each layout of "Salva Excel ...", of the totals
// workbook and of the band workbook of "Stampa..." through the commands
// themselves, for the checks with independent readers
// (check_report_workbooks.py): Apache POI reads every one, and LibreOffice
// opens them, cell by cell against xlrd.
//
// Usage: report_write_samples <directory>; the files written are listed,
// one per line, in <directory>/samples.txt.
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/tools.h"
#include "platform/clock.h"
#include "platform/scripted_desktop.h"
#include "reports/band_workbook.h"
#include "reports/coverage_print.h"
#include "reports/coverage_workbook.h"
#include "reports/sample_rows.h"
#include "reports/totals_workbook.h"
#include "reports/vaccination_list.h"

namespace {

struct Sample {
  const char* file;
  std::function<void(TMainWindowState&)> setup;
  std::function<TCommandResult(TMainWindowState&)> command;
};

// An eligible summary document of two bands and two categories, as
// "Stampa..." builds it, with an accented category.
constexpr const char* kEligibleDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<vaccinabili><Fasce><Fascia Code=\"64\" Desc=\"60-64 anni\"/>"
    "<Fascia Code=\"65\" Desc=\"&gt;65 anni\"/></Fasce><Stampato>20-10-2015</Stampato>"
    "<Campagna>influenzali 2015</Campagna><MedicoCF>NCCGNN62M10G482K</MedicoCF>"
    "<MedicoNome>Giovanni</MedicoNome><MedicoCognome>Niccol\u00F2</MedicoCognome>"
    "<Categoria Nome=\"Soggetti di et\u00E0 pari o superiore a 60 anni\" Code=\"1\">"
    "<Fascia Nome=\"64\" Value=\"2\"/><Fascia Nome=\"65\" Value=\"7\"/></Categoria>"
    "<Categoria Nome=\"Insegnanti\" Code=\"4\"><Fascia Nome=\"64\" Value=\"1\"/></Categoria>"
    "<Categoria Nome=\"Totale\" Code=\"TOT\"><Fascia Nome=\"64\" Value=\"3\"/>"
    "<Fascia Nome=\"65\" Value=\"7\"/></Categoria></vaccinabili>";

void Doctor(TMainWindowState& w) {
  w.FUser.SetNome("Giovanni");
  w.FUser.SetCognome("Niccol\u00F2");
  w.FUser.SetCodiceFiscale("NCCGNN62M10G482K");
  w.FCodiceRegione = "130";
  w.edt_Dal.Date = tools::string2date("2015-08-31", "yyyy-mm-dd");
  w.edt_Al.Date = tools::string2date("2016-01-31", "yyyy-mm-dd");
}

// Three eligible patients as "Vaccinabili" leaves them: one vaccinated, one
// to call, one who refused; accents and the euro sign in their texts.
void EligiblePatients(TMainWindowState& w) {
  const struct {
    const char* cf;
    const char* surname;
    const char* cat;
    const char* band;
    const char* vaccinated;
    const char* refused;
  } rows[] = {
      {"NCLZOE50A41G482Y", "Nicol\u00D2", "1", "65", "2015-10-05", ""},
      {"BNCLCU80A01H501Z", "Bianchi \u20AC", "2", "44", "", ""},
      {"RSSNNA40A41G482W", "D'Orazio", "1", "65", "", "2015-11-20"},
  };
  for (const auto& r : rows) {
    TRow row = w.PazientiDS.NewRow();
    w.PazientiDS.SetText(row, "CodiceFiscale", r.cf);
    w.PazientiDS.SetText(row, "Cognome", r.surname);
    w.PazientiDS.SetText(row, "Cat", r.cat);
    w.PazientiDS.SetText(row, "Fascia", r.band);
    w.PazientiDS.SetText(row, "DataVaccinazione", r.vaccinated);
    w.PazientiDS.SetText(row, "DataRifiuto", r.refused);
    w.PazientiDS.Append(std::move(row));
    ++w.FNumPazienti;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: report_write_samples <directory>\n";
    return 2;
  }
  const std::string directory = argv[1];
  platform::set_fixed_clock(tools::string2date("2015-10-20", "yyyy-mm-dd"));
  platform::ScriptedDesktop desktop;
  const Sample samples[] = {
      {"tetano.xls",
       [](TMainWindowState& w) {
         w.SelectKind(tvTetano);
         w.chk_tetano.Checked = true;
       },
       reports::SaveVaccinationList},
      {"tetano_novax.xls",
       [](TMainWindowState& w) {
         w.SelectKind(tvMeningococco);
         w.FNoVax = true;
       },
       reports::SaveVaccinationList},
      {"influenza.xls", [](TMainWindowState& w) { w.FUsaIVaccino = true; },
       reports::SaveVaccinationList},
      {"covid_090.xls",
       [](TMainWindowState& w) {
         w.SelectKind(tvCovid);
         w.FCodiceRegione = "090";
       },
       reports::SaveVaccinationList},
      {"influenza_novax.xls", [](TMainWindowState& w) { w.FNoVax = true; },
       reports::SaveVaccinationList},
      {"totali.xls",
       [](TMainWindowState& w) {
         w.chk_influenza.Checked = true;
         reports_test::AddVaccination(w, {{"Tipo", "IADV"},
                                          {"Minsan", "123456789"},
                                          {"Farmaco", "Fluad"},
                                          {"Categoria", "A01"},
                                          {"Categoria Descrizione", "Et\u00E0 \u2265 60"},
                                          {"Fascia", "65"}});
       },
       reports::WriteTotalsWorkbook},
      {"totali_vuoto.xls",
       [](TMainWindowState& w) {
         w.ClientDSVaccini.Clear();
         w.FNumVaccinazioni = 0;
       },
       reports::WriteTotalsWorkbook},
      // The first export of the session, which used to be BIFF5.
      {"fasce.xls", [](TMainWindowState&) {},
       [](TMainWindowState& w) {
         return reports::SaveExcelFasceVaccinabili(w, kEligibleDocument);
       }},
      // Two sheets, numbers beside texts, an empty coverage of nobody.
      {"copertura.xls", EligiblePatients,
       [](TMainWindowState& w) {
         return reports::SaveCoverageWorkbook(w, reports::EligibleCoverage(w, {75, 95}));
       }},
  };
  std::ofstream list(directory + "/samples.txt");
  for (const Sample& sample : samples) {
    TMainWindowState w;
    Doctor(w);
    reports_test::AddSampleVaccinations(w);
    sample.setup(w);
    desktop.answer_file_dialog(directory + "/" + sample.file);
    const TCommandResult result = sample.command(w);
    if (!result.done()) {
      std::cerr << sample.file << ": " << result.message << "\n";
      return 1;
    }
    list << sample.file << "\n";
  }
  return 0;
}
