// The band workbook of "Stampa...", read back by xlrd: its rows and width,
// always BIFF8 (the first export after start-up as after a vaccination
// workbook); a text too long for a cell, which is reported and leaves the
// writer ready for the next export; and two runs that save their documents
// under the same name, each workbook from its own run.
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>

#include "eligible_reports/eligible_reports_fixture.h"
#include "platform/desktop.h"
#include "reports/band_workbook.h"

namespace {

using eligible_reports_test::EligibleReportsTest;
using eligible_reports_test::ReadWithXlrd;
using eligible_reports_test::XlsBook;
using eligible_reports_test::XlsSheet;

namespace fs = std::filesystem;

using Row = std::vector<std::string>;

const Row kInfluenzaHeaders = {"Categoria",  "6-23 mesi",  "2-4 anni",   "5-6 anni",
                               "7-8 anni",   "9-14 anni",  "15-17 anni", "18-44 anni",
                               "45-59 anni", "60-64 anni", ">65 anni"};

class BandWorkbookTest : public EligibleReportsTest {
 protected:
  // "Stampa..." with a scripted render and the workbook saved as `name` in
  // the installation; the workbook as xlrd reads it.
  XlsBook print(const std::string& name = "fasce.xls") {
    if (engine_ == nullptr)
      script_engine();
    desktop_.answer_file_dialog(in_installation("fasce.pdf"));
    desktop_.answer_file_dialog(in_installation(name));
    result_ = form().btn_StampaVaccinabiliClick();
    if (!fs::is_regular_file(in_installation(name)))
      return {};
    return ReadWithXlrd(in_installation(name));
  }

  // A vaccination workbook ("Salva Excel ..." of the vaccination view).
  void save_vaccination_workbook() {
    desktop_.answer_file_dialog(in_installation("vaccinazioni.xls"));
    ASSERT_EQ(form().btn_saveClick().outcome, TCommandOutcome::kDone);
    desktop_.clear_records();
  }

  TCommandResult result_;
};

struct VersionCase {
  const char* name;
  bool after_vaccination_workbook;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
  *out << c.name;
}

class BandWorkbookVersions : public BandWorkbookTest,
                             public ::testing::WithParamInterface<VersionCase> {};

TEST_P(BandWorkbookVersions, CategoriesByBandThenTotaleAfterAnEmptyRow) {
  open(tvInfluenza);
  if (GetParam().after_vaccination_workbook)
    save_vaccination_workbook();
  add_eligible("AAAA", "1", "65");
  add_eligible("BBBB", "2", "44");
  add_eligible("CCCC", "1", "64");
  add_eligible("DDDD", "1", "65");

  const XlsBook book = print();

  ASSERT_EQ(result_.outcome, TCommandOutcome::kDone);
  EXPECT_EQ(book.biff, 80) << "BIFF8, whatever was exported before";
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, "vaccinabili");
  EXPECT_EQ(sheet.Row(0), Row{});
  EXPECT_EQ(sheet.Row(1), Row{"Eleggibili alla vaccinazione influenzali 2015  Dr Mario Rossi "
                              "CF:  RSSMRA60A01G482X"});
  EXPECT_TRUE(sheet.cells.at({1, 0}).bold);
  EXPECT_EQ(sheet.Row(2), Row{});
  EXPECT_EQ(sheet.Row(3), kInfluenzaHeaders);
  EXPECT_FALSE(sheet.cells.at({3, 0}).bold);
  EXPECT_EQ(sheet.Row(4), (Row{"Soggetti di et\u00E0 pari o superiore a 60 anni", "0", "0", "0",
                               "0", "0", "0", "0", "0", "1", "2"}));
  EXPECT_EQ(sheet.Row(5), (Row{"Soggetti con condizioni di rischio", "0", "0", "0", "0", "0", "0",
                               "1", "0", "0", "0"}));
  EXPECT_EQ(sheet.Row(6), Row{});
  EXPECT_EQ(sheet.Row(7), (Row{"Totale", "0", "0", "0", "0", "0", "0", "1", "0", "1", "2"}));
  EXPECT_EQ(sheet.LastRow(), 7);
  for (const auto& [at, cell] : sheet.cells)
    EXPECT_EQ(cell.kind, "text") << at.first << "," << at.second;
  EXPECT_EQ(sheet.widths.at(0), 10240);
}

INSTANTIATE_TEST_SUITE_P(Versions, BandWorkbookVersions,
                         ::testing::Values(VersionCase{"FirstExportAfterStartUp", false},
                                           VersionCase{"AfterAVaccinationWorkbook", true}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                           return info.param.name;
                         });

TEST_F(BandWorkbookTest, NoPatientsGivesTotaleOfZerosOnRow5) {
  open(tvInfluenza);
  const XlsBook book = print();
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.Row(3), kInfluenzaHeaders);
  EXPECT_EQ(sheet.Row(4), Row{});
  EXPECT_EQ(sheet.Row(5), (Row{"Totale", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(sheet.LastRow(), 5);
}

TEST_F(BandWorkbookTest, BandOutsideTheTableHasNoColumn) {
  open(tvPneumococco);
  add_eligible("AAAA", "4", "99");
  add_eligible("BBBB", "4", "18");
  const XlsBook book = print();
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.Row(1)[0].rfind("Eleggibili alla vaccinazione pneumococciche 2015  Dr ", 0), 0u);
  EXPECT_EQ(sheet.Row(3), (Row{"Categoria", "0-4 anni", "5-8 anni", "9-14 anni", "15-17 anni",
                               "18-44 anni", "45-59 anni", "60-64 anni", ">65 anni"}));
  EXPECT_EQ(sheet.Row(4), (Row{"Insegnanti", "0", "0", "0", "0", "1", "0", "0", "0"}));
  EXPECT_EQ(sheet.Row(6), (Row{"Totale", "0", "0", "0", "0", "1", "0", "0", "0"}));
}

// Renders as the scripted engine does, after running `meanwhile`: another
// run that happens while this one renders.
class EngineWithARunMeanwhile : public platform::FOEngine {
 public:
  explicit EngineWithARunMeanwhile(std::function<void()> meanwhile)
      : meanwhile_(std::move(meanwhile)) {}

  bool RenderToPath(const std::string& fo_text, const std::string& pdf_path) override {
    meanwhile_();
    return scripted_.RenderToPath(fo_text, pdf_path);
  }
  const platform::ScriptedFOEngine& scripted() const { return scripted_; }

 private:
  std::function<void()> meanwhile_;
  platform::ScriptedFOEngine scripted_;
};

// A window prints the influenza summary; while it renders, an evening job
// of the same doctor prints the pneumococcal one, which rewrites
// RSSMRA60A01G482X_Vaccinabili.xml. Each PDF and each band workbook still
// holds its own run's kind, title and bands.
TEST_F(BandWorkbookTest, TwoRunsWithTheSameDocumentNameEachWriteTheirOwn) {
  open(tvPneumococco);
  add_eligible("PNEU", "4", "18");
  script_engine();
  std::unique_ptr<TForm1> evening_job = std::move(form_);
  open(tvInfluenza);
  add_eligible("FLU1", "1", "65");
  auto engine = std::make_unique<EngineWithARunMeanwhile>([&] {
    const TCommandResult job = evening_job->btn_StampaVaccinabiliClick();
    EXPECT_EQ(job.outcome, TCommandOutcome::kDone) << job.message;
  });
  const EngineWithARunMeanwhile& window_engine = *engine;
  form().FFOEngine = std::move(engine);
  // In the order asked: the window's PDF; the job's PDF and workbook; the
  // window's workbook.
  for (const char* name : {"finestra.pdf", "sera.pdf", "sera.xls", "finestra.xls"})
    desktop_.answer_file_dialog(in_installation(name));

  const TCommandResult window = form().btn_StampaVaccinabiliClick();

  ASSERT_EQ(window.outcome, TCommandOutcome::kDone) << window.message;
  // The file of that name holds the job's document, written last.
  EXPECT_NE(eligible_reports_test::FileText(in_installation(eligible_reports_test::kXmlFile))
                .find("pneumococciche 2015"),
            std::string::npos);
  ASSERT_EQ(window_engine.scripted().renders().size(), 1u);
  const std::string& window_pdf = window_engine.scripted().renders()[0].fo_text;
  EXPECT_NE(window_pdf.find("influenzali 2015"), std::string::npos);
  EXPECT_EQ(window_pdf.find("pneumococciche"), std::string::npos);
  ASSERT_EQ(engine_->renders().size(), 1u);
  EXPECT_NE(engine_->renders()[0].fo_text.find("pneumococciche 2015"), std::string::npos);

  const struct {
    const char* file;
    const char* campaign;
    std::string first_band;
    Row category;
  } workbooks[] = {
      {"finestra.xls",
       "influenzali 2015",
       kInfluenzaHeaders[1],
       {"Soggetti di et\u00E0 pari o superiore a 60 anni", "0", "0", "0", "0", "0", "0", "0", "0",
        "0", "1"}},
      {"sera.xls",
       "pneumococciche 2015",
       "0-4 anni",
       {"Insegnanti", "0", "0", "0", "0", "1", "0", "0", "0"}},
  };
  for (const auto& w : workbooks) {
    SCOPED_TRACE(w.file);
    const XlsBook book = ReadWithXlrd(in_installation(w.file));
    ASSERT_EQ(book.sheets.size(), 1u);
    const XlsSheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.Text(1, 0), std::string("Eleggibili alla vaccinazione ") + w.campaign +
                                    "  Dr Mario Rossi CF:  RSSMRA60A01G482X");
    EXPECT_EQ(sheet.Text(3, 1), w.first_band);
    EXPECT_EQ(sheet.Row(4), w.category);
  }
}

// A folder that does not exist: the box names the workbook and says why;
// nothing is left and the PDF still opens.
TEST_F(BandWorkbookTest, AFolderThatDoesNotExistIsNamedWithTheReason) {
  open(tvInfluenza);
  add_eligible("AAAA", "1", "65");

  print("manca/fasce.xls");

  EXPECT_EQ(result_.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text,
            "eccezione in SaveExcelFasceVaccinabili-dopo root.SelectNodes-\r\n(Impossibile "
            "scrivere " +
                in_installation("manca/fasce.xls") + ": cartella inesistente)");
  EXPECT_FALSE(fs::exists(in_installation("manca")));
  EXPECT_EQ(desktop_.opened_documents().size(), 1u);
}

// A text over a cell's 32767 bytes: the box names the stage reached, the
// workbook is dropped, and the writer takes the next export.
struct LongTextCase {
  const char* name;
  const char* login;
  TTipoVaccino kind;
  std::string cohort;
  const char* step;
};

void PrintTo(const LongTextCase& c, std::ostream* out) {
  *out << c.name;
}

class TooLongForACell : public BandWorkbookTest,
                        public ::testing::WithParamInterface<LongTextCase> {
 protected:
  void SetUp() override {
    db_.add_user("lungo", main_test::kPassword,
                 {{"userid", "U000009"},
                  {"tipo_zorva", "T"},
                  {"codice_fiscale", "LNGMRA60A01G482X"},
                  {"nome", "Maria " + std::string(33000, 'A')},
                  {"cognome", "Lunghi"},
                  {"codice_regione", "130"}});
  }
};

TEST_P(TooLongForACell, IsReportedAndTheWorkbookDropped) {
  const LongTextCase& c = GetParam();
  // A cohort as typed, with leading zeros, becomes its band's label.
  open(c.kind, c.login, c.cohort);
  add_eligible("AAAA", "1", "65");

  print();

  EXPECT_EQ(result_.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  const platform::ShownBox& box = desktop_.boxes()[0];
  EXPECT_EQ(
      box.text.rfind(std::string("eccezione in SaveExcelFasceVaccinabili-") + c.step + "-\r\n(", 0),
      0u)
      << box.text;
  EXPECT_NE(box.text.find("String length more than 32767 bytes"), std::string::npos)
      << box.text.substr(0, 200);
  EXPECT_EQ(box.text.back(), ')');
  EXPECT_EQ(box.caption, "SaveExcelFasceVaccinabili");
  EXPECT_EQ(box.kind, platform::MB_OK | platform::MB_SYSTEMMODAL);
  EXPECT_EQ(result_.message, box.text);
  // Nothing half-written, under its name or beside it; the PDF still opens.
  EXPECT_FALSE(fs::exists(in_installation("fasce.xls")));
  for (const std::string& name : installation_listing())
    EXPECT_NE(name[0], '.') << name;
  EXPECT_EQ(desktop_.opened_documents().size(), 1u);

  // The next export is written.
  form().FUser.SetNome("Maria");
  desktop_.answer_file_dialog(in_installation("lista.xls"));
  TCommandResult next = form().btn_Salva_VaccinabiliClick();
  EXPECT_EQ(next.outcome, TCommandOutcome::kDone) << next.message;
  EXPECT_EQ(ReadWithXlrd(in_installation("lista.xls")).sheets.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TooLongForACell,
    ::testing::Values(
        LongTextCase{"DoctorsName", "lungo", tvInfluenza, "", "dopo root.SelectNodes"},
        LongTextCase{"CohortLabel", "rossi", tvPneumococco, std::string(33000, '0') + "1950",
                     "i=7 per oFasce.item(i).GetAttribute('Desc')"}),
    [](const ::testing::TestParamInfo<LongTextCase>& info) { return info.param.name; });

// The workbook from a document text: what cannot be read, or has no bands,
// stops without a word; a value too long for a cell names the category and
// the band it was read for.
struct DocumentCase {
  const char* name;
  const char* document;
  bool asks_for_the_file;
  const char* shown;  // the box's text up to the reason, "" for none
};

void PrintTo(const DocumentCase& c, std::ostream* out) {
  *out << c.name;
}

class BandWorkbookDocuments : public BandWorkbookTest,
                              public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(BandWorkbookDocuments, StopOrReportAsTheDocumentAllows) {
  const DocumentCase& c = GetParam();
  open(tvInfluenza);
  desktop_.answer_file_dialog(in_installation("fasce.xls"));

  TCommandResult result = reports::SaveExcelFasceVaccinabili(form(), c.document);

  EXPECT_EQ(desktop_.file_dialogs().size(), c.asks_for_the_file ? 1u : 0u);
  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  EXPECT_FALSE(fs::exists(in_installation("fasce.xls")));
  if (std::string(c.shown).empty()) {
    EXPECT_TRUE(desktop_.boxes().empty());
    return;
  }
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text.rfind(c.shown, 0), 0u) << desktop_.boxes()[0].text;
  EXPECT_NE(desktop_.boxes()[0].text.find("String length more than 32767 bytes"),
            std::string::npos);
}

const std::string kLongValue(33000, '9');
const std::string kLongValueDocument =
    "<vaccinabili><Fasce><Fascia Code=\"64\" Desc=\"60-64 anni\"/>"
    "<Fascia Code=\"65\" Desc=\"&gt;65 anni\"/></Fasce><Campagna>influenzali 2015</Campagna>"
    "<Categoria Nome=\"Lunga\" Code=\"1\"><Fascia Nome=\"65\" Value=\"" +
    kLongValue +
    "\"/></Categoria>"
    "<Categoria Nome=\"Totale\" Code=\"TOT\"><Fascia Nome=\"65\" Value=\"1\"/></Categoria>"
    "</vaccinabili>";

INSTANTIATE_TEST_SUITE_P(
    Documents, BandWorkbookDocuments,
    ::testing::Values(DocumentCase{"NotXml", "<vaccinabili><Fasce>", false, ""},
                      DocumentCase{"NoBands", "<vaccinazioni><Stampato/></vaccinazioni>", false,
                                   ""},
                      DocumentCase{"ValueTooLong", kLongValueDocument.c_str(), true,
                                   "eccezione in SaveExcelFasceVaccinabili-sValore =Lunga "
                                   "oFascia.item(0).GetAttribute('Value') per 65-\r\n("}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return info.param.name; });

}  // namespace
