// The PDFs that Apache FOP renders from the installation's style sheets,
// read back with pdftotext: the doctor, the campaign, every category with
// its counts and totals, the page footer, and no warning from FOP. Each
// render starts a JVM, so there are only a few of them.
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/fo_engine.h"
#include "summary/summary_fixture.h"
#include "support/pdf_text.h"

namespace {

using summary_test::SummaryTest;
using test_support::PdfPageCount;
using test_support::PdfText;

// Fixture for the tests that run the real FOP. Each render starts a JVM, so each test renders once
// and reads the PDF back with pdftotext.
class PdfRenderTest : public SummaryTest {
 protected:
  // The real engine, with FOP's messages kept for the test.
  void use_fop() {
    // Replaces whatever engine the form holds with the real one. The sink ignores its flag and
    // keeps each text in said_. The lambda captures this, so messages can only arrive while the
    // fixture lives.
    form().FFOEngine = std::make_unique<platform::FopEngine>(
        [this](bool, const std::string& text) { said_.push_back(text); });
  }

  // "Riepilogo..." to `name` in the installation, answering No to the workbook.
  std::string render(const std::string& name) {
    // The answers are queued in the order the command asks for them: the file dialog first, then
    // No to the workbook question. The command's result is not checked here; each test checks the
    // opened documents instead.
    const std::string pdf = in_installation(name);
    desktop_.answer_file_dialog(pdf);
    desktop_.answer_box(platform::IDNO);
    form().btn_SalvaClick();
    return pdf;
  }

  // Reads the page count first and requires at least one page, so an empty or unreadable PDF fails
  // instead of passing with no pages to check.
  void expect_footer_on_every_page(const std::string& pdf) {
    const int pages = PdfPageCount(pdf);
    ASSERT_GT(pages, 0);
    for (int page = 1; page <= pages; ++page) {
      const std::string text = PdfText(pdf, page);
      EXPECT_NE(text.find("Stampato il 20/10/2015"), std::string::npos) << "page " << page;
      EXPECT_NE(text.find("Pagina " + std::to_string(page) + " di " + std::to_string(pages)),
                std::string::npos)
          << text;
    }
  }

  // Every text FOP passed to the sink, one entry per message.
  std::vector<std::string> said_;
};

// Five rows across two drugs. For VAXIGRIP TETRA A01, the ages 65, 64 and 65 give 1 in 60-64 and 2
// in >65, so the row total is 3. A02 at 44 counts 1 in 18-44. The drug's Totale is therefore 1, 1
// and 2 in those bands, 4 in all.
TEST_F(PdfRenderTest, GroupedPdfShowsEveryCountAndTotal) {
  start_with_kind(tvInfluenza);
  auto add = [this](const char* tipo, const char* minsan, const char* farmaco,
                    const char* categoria, const char* descrizione, const char* fascia) {
    add_row({{"Tipo", tipo},
             {"Minsan", minsan},
             {"Farmaco", farmaco},
             {"Categoria", categoria},
             {"Categoria Descrizione", descrizione},
             {"Fascia", fascia}});
  };
  add("FLU1", "026032047", "VAXIGRIP TETRA", "A01", "Ultrasessantenni", "65");
  add("FLU1", "026032047", "VAXIGRIP TETRA", "A01", "Ultrasessantenni", "64");
  add("FLU1", "026032047", "VAXIGRIP TETRA", "A02", "Diabete", "44");
  add("FLU1", "026032047", "VAXIGRIP TETRA", "A01", "Ultrasessantenni", "65");
  add("FLU2", "027084019", "FLUAD", "A01", "Ultrasessantenni", "65");
  use_fop();

  const std::string pdf = render("influenza.pdf");

  ASSERT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
  // Joining the first two pages lets each expected piece be found on whichever page FOP put it.
  const std::string text = PdfText(pdf, 1) + PdfText(pdf, 2);
  for (const char* expected : {
           "Riepilogo vaccinazioni influenzali 2015/2015",
           "Medico: Mario Rossi – codice fiscale RSSMRA60A01G482X",
           "Periodo: dal 31/08/2015 al 20/10/2015",
           "Vaccinazioni eseguite: 5",
           "Farmaco: VAXIGRIP TETRA",
           "Codice vaccino FLU1 – Minsan 026032047",
           // the bands of the columns, then category, counts, row total
           "6-23 2-4 5-6 7-8 9-14 15-17 18-44 45-59 60-64 >65",
           "A01 – Ultrasessantenni 0 0 0 0 0 0 0 0 1 2 3",
           "A02 – Diabete 0 0 0 0 0 0 1 0 0 0 1",
           "Totale 0 0 0 0 0 0 1 0 1 2 4",
           "Farmaco: FLUAD",
           "Codice vaccino FLU2 – Minsan 027084019",
           "A01 – Ultrasessantenni 0 0 0 0 0 0 0 0 0 1 1",
           "Totale 0 0 0 0 0 0 0 0 0 1 1",
           "Vaccinazioni per fascia d'età – FLUAD",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text;
  }
  expect_footer_on_every_page(pdf);
  // gtest builds the streamed message only on failure, so said_[0] is read only when at least one
  // message exists.
  EXPECT_TRUE(said_.empty()) << said_[0];
}

// Forty-five rows are enough to need a second page. The lot field holds the lot, blanks, then
// yymmdd: 251231 must read back as 31/12/2025. The accented letters must survive the fonts.
TEST_F(PdfRenderTest, ListPdfRepeatsItsHeaderOnEveryPage) {
  start_with_kind(tvMeningococco);
  for (int i = 1; i <= 45; ++i) {
    add_row({{"Data", "2015-10-05"},
             {"CodiceFiscale", "NCLZOE10A41G482Y"},
             {"Cognome", "NICOL\u00D2"},
             {"Nome", "ZO\u00CB " + std::to_string(i)},
             {"Sesso", "F"},
             {"DataNascita", "2010-01-01"},
             {"Et\u00E0", "5"},
             {"Minsan", "039324016"},
             {"Farmaco", "NIMENRIX"},
             {"Lotto", "AB12CD        251231"},
             {"Dose", "1"},
             {"Nota", "braccio sinistro"},
             {"CodiceFiscalePrescrittore", "RSSMRA60A01G482X"}});
  }
  use_fop();

  const std::string pdf = render("meningococco.pdf");

  ASSERT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
  ASSERT_GE(PdfPageCount(pdf), 2);
  const std::string first = PdfText(pdf, 1);
  EXPECT_NE(first.find("Elenco vaccinazioni meningococciche 2015"), std::string::npos);
  EXPECT_NE(first.find("Medico: Mario Rossi – codice fiscale RSSMRA60A01G482X"), std::string::npos);
  EXPECT_NE(first.find("Vaccinazioni eseguite: 45"), std::string::npos);
  EXPECT_NE(first.find("1 05/10/2015 NICOLÒ ZOË 1 NCLZOE10A41G482Y F 01/01/2010 5 NIMENRIX "
                       "039324016 AB12CD 31/12/2025 1 braccio sinistro RSSMRA60A01G482X"),
            std::string::npos)
      << first;
  const std::string last = PdfText(pdf, PdfPageCount(pdf));
  // The column heading must be repeated on the last page, not just printed on the first.
  EXPECT_NE(last.find("N. Data Paziente Codice fiscale"), std::string::npos) << last;
  EXPECT_NE(last.find("45 05/10/2015 NICOLÒ ZOË 45"), std::string::npos) << last;
  expect_footer_on_every_page(pdf);
  EXPECT_TRUE(said_.empty()) << said_[0];
}

}  // namespace
