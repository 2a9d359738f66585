// Every save of the window adds its extension to a name typed without one
// ("vv" becomes "vv.pdf", "tot" "tot.xls", the regional file ".csv") and
// keeps a name that already ends in it, in any letter case, as typed: one
// table of the five file buttons and the files each asks for.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/scripted_fo_engine.h"
#include "reports/reports_fixture.h"

namespace reports_test {
namespace {

namespace fs = std::filesystem;

struct NameCase {
  const char* name;
  TCommandResult (TForm1::*click)();
  std::vector<std::string> typed;    // in the order the command asks
  std::vector<std::string> written;  // the files it writes for them
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.name;
}

class FileNames : public ReportsTest, public ::testing::WithParamInterface<NameCase> {
 protected:
  FileNames() {
    const fs::path sheets = fs::path(VACCINAZIONI_SOURCE_DIR) / "installation" / "xslt";
    fs::create_directories(installation_.directory() + "xslt");
    for (const char* sheet : {"Vaccini_to_pdf.xsl", "Vaccinabili_to_pdf.xsl", "Testi_pdf.xsl"}) {
      fs::copy_file(sheets / sheet, installation_.directory() + "xslt/" + sheet,
                    fs::copy_options::overwrite_existing);
    }
  }

  // An influenza run's vaccinations and an eligible run's patient, the
  // practice dialog answered and the PDFs rendered by the scripted engine.
  void SetUp() override {
    ASSERT_TRUE(start("medico"));
    form().chk_influenzaClick();
    form().FFascia.LoadKind(tvInfluenza, "", "");
    AddSampleVaccinations(form());
    TDataSet& patients = form().PazientiDS;
    TRow row = patients.NewRow();
    patients.SetText(row, "CodiceFiscale", "VRDNNA50C41H501Z");
    patients.SetText(row, "Cat", "1");
    patients.SetText(row, "Fascia", "65");
    patients.Append(std::move(row));
    form().FNumPazienti = 1;
    form().FFOEngine = std::make_unique<platform::ScriptedFOEngine>();
    practice_dialog("Pescara");
  }
};

TEST_P(FileNames, GetTheirExtensionUnlessTheyEndInItInAnyCase) {
  const NameCase& c = GetParam();
  for (const std::string& typed : c.typed)
    desktop_.answer_file_dialog(out(typed));
  desktop_.answer_box(platform::IDYES);  // "Salvo anche formato excel?"

  const TCommandResult result = (form().*c.click)();

  EXPECT_EQ(result.outcome, TCommandOutcome::kDone) << result.message;
  std::vector<std::string> written;
  for (const std::string& name : c.written)
    written.push_back(out(name));
  ASSERT_GE(result.files.size(), written.size());
  EXPECT_EQ(std::vector<std::string>(result.files.end() - static_cast<long>(written.size()),
                                     result.files.end()),
            written);
  std::vector<std::string> expected_listing = c.written;
  std::sort(expected_listing.begin(), expected_listing.end());
  EXPECT_EQ(listing(), expected_listing);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FileNames,
    ::testing::Values(
        NameCase{"RiepilogoBare", &TForm1::btn_SalvaClick, {"vv", "tot"}, {"vv.pdf", "tot.xls"}},
        NameCase{"RiepilogoUpperCase",
                 &TForm1::btn_SalvaClick,
                 {"VV.PDF", "tot.Xls"},
                 {"VV.PDF", "tot.Xls"}},
        NameCase{"SalvaExcelBare", &TForm1::btn_saveClick, {"lista"}, {"lista.xls"}},
        NameCase{"SalvaExcelUpperCase", &TForm1::btn_saveClick, {"lista.XLS"}, {"lista.XLS"}},
        NameCase{"RegionaleBare", &TForm1::btn_save_csvClick, {"regione"}, {"regione.csv"}},
        NameCase{"RegionaleOtherExtension",
                 &TForm1::btn_save_csvClick,
                 {"regione.txt"},
                 {"regione.txt.csv"}},
        NameCase{
            "RegionaleUpperCase", &TForm1::btn_save_csvClick, {"REGIONE.CSV"}, {"REGIONE.CSV"}},
        NameCase{"StampaBare",
                 &TForm1::btn_StampaVaccinabiliClick,
                 {"fasce", "bande"},
                 {"fasce.pdf", "bande.xls"}},
        NameCase{"StampaUpperCase",
                 &TForm1::btn_StampaVaccinabiliClick,
                 {"fasce.Pdf", "bande.XLS"},
                 {"fasce.Pdf", "bande.XLS"}},
        NameCase{"SalvaVaccinabiliBare",
                 &TForm1::btn_Salva_VaccinabiliClick,
                 {"pazienti"},
                 {"pazienti.xls"}}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}  // namespace
}  // namespace reports_test
