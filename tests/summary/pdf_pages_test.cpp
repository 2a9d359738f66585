// The pages of the summary PDFs, as a doctor gets them: a host database
// built for the case, "Estrai" then "Riepilogo..." on the main window, FOP
// rendering the installation's style sheets, and every page read back with
// pdftotext. Where a drug's table and chart fall, the heading a table
// carries onto its next page, texts of any length, characters the fonts
// cannot draw, and the one date format. Two renders, each a JVM.
#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "foundation/tools.h"
#include "platform/desktop.h"
#include "platform/fo_engine.h"
#include "summary/summary_fixture.h"
#include "support/pdf_text.h"

namespace {

using host_fixture::Row;
using summary_test::SummaryTest;
using test_support::PdfPageCount;
using test_support::PdfText;

// The counts of a category of one vaccination at 65 and over, then its total.
constexpr const char* kOneAt65 = "0 0 0 0 0 0 0 0 0 1 1";

// A text of 100,000 characters: `head`, then `filler` again and again.
std::string HundredThousand(const std::string& head, const std::string& filler) {
  std::string text = head;
  while (text.size() < 100000)
    text += filler;
  text.resize(100000);
  return text;
}

bool Has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

int Occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

class PdfPagesTest : public SummaryTest {
 protected:
  // A patient of rossi, in care since 2000.
  void add_patient(const std::string& id, const Row& columns) {
    Row row = {{"id_paziente_zd", id}, {"titolare", "U000001"}, {"data_scelta", "2000-01-01"}};
    row.insert(row.end(), columns.begin(), columns.end());
    db_.insert("pazienti", row);
  }

  // A vaccination that rossi gave, supplied by the health authority.
  void add_vaccination(const std::string& patient, const std::string& date, const Row& columns) {
    Row row = {{"id_vaccino_zd", "V" + std::to_string(++vaccinations_)},
               {"id_paziente_zd", patient},
               {"data_esecuzione", date},
               {"id_inoculatore_zd", "U000001"},
               {"vaccino_fornito_da_asl", "S"}};
    row.insert(row.end(), columns.begin(), columns.end());
    db_.insert("vaccinazioni", row);
  }

  // An influenza vaccination of P01 (65 in 2015) of the drug, in the category.
  void add_influenza(const std::string& minsan, const std::string& farmaco,
                     const std::string& categoria, const std::string& descrizione) {
    add_vaccination("P01", "2015-10-01",
                    {{"codice_zd_vaccino", "0005"},
                     {"codice_minsan", minsan},
                     {"nome_farmaco", farmaco},
                     {"codice_zd_categoria_rischio_vaccino", categoria},
                     {"nome_categoria_rischio_vaccino", descrizione}});
  }

  // Logs in, clicks the kind, runs "Estrai" over the 2015 campaign and
  // "Riepilogo..." with FOP, answering No to the workbook.
  std::string summarise(void (TForm1::*kind_click)(), const std::string& name) {
    EXPECT_TRUE(start());
    (form().*kind_click)();
    form().edt_Dal.Date = tools::string2date("2015-09-01", "yyyy-mm-dd");
    form().edt_Al.Date = tools::string2date("2016-01-31", "yyyy-mm-dd");
    EXPECT_TRUE(form().btn_CaricaClick().done());
    form().FFOEngine = std::make_unique<platform::FopEngine>(
        [this](bool, const std::string& text) { said_.push_back(text); });
    std::string pdf = in_installation(name);
    desktop_.answer_file_dialog(pdf);
    desktop_.answer_box(platform::IDNO);
    EXPECT_TRUE(form().btn_SalvaClick().done());
    EXPECT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
    return pdf;
  }

  // Every page ends with the print date, as dd/mm/yyyy, and its number;
  // no date anywhere is written dd-mm-yyyy; FOP had nothing to say (a text
  // running out of its cell or off its page, a glyph no font has).
  void expect_sound_pages(const std::string& pdf, int pages) {
    ASSERT_EQ(PdfPageCount(pdf), pages);
    for (int page = 1; page <= pages; ++page) {
      const std::string text = PdfText(pdf, page);
      EXPECT_TRUE(Has(text, "Stampato il 20/10/2015")) << "page " << page << "\n" << text;
      EXPECT_TRUE(Has(text, "Pagina " + std::to_string(page) + " di " + std::to_string(pages)));
      EXPECT_FALSE(std::regex_search(text, std::regex("\\d\\d-\\d\\d-\\d{4}"))) << text;
    }
    for (const std::string& message : said_)
      ADD_FAILURE() << message;
  }

  std::vector<std::string> said_;  // by FOP
  int vaccinations_ = 0;
};

// Three drugs of one vaccine: ALFA, short, with a category whose name the
// host gives as 100,000 characters without a blank; BETA, with 60 categories, longer than a page;
// GAMMA, with 25, which fits on a page but not below the end of BETA.
TEST_F(PdfPagesTest, GroupedPdfKeepsEachDrugTogetherAndCarriesItsHeadingOn) {
  add_patient("P01", {{"cognome", "Verdi"}, {"nome", "Anna"}, {"data_nascita", "1950-05-05"}});
  add_influenza("000000001", "ALFA", "L01", HundredThousand("Rischio", "X"));
  add_influenza("000000001", "ALFA", "A01", "Ultrasessantenni");
  for (int i = 0; i < 60; ++i) {
    const std::string code = (i < 10 ? "B0" : "B") + std::to_string(i);
    add_influenza("000000002", "BETA", code, "Categoria " + code);
  }
  for (int i = 0; i < 25; ++i) {
    const std::string code = (i < 10 ? "G0" : "G") + std::to_string(i);
    add_influenza("000000003", "GAMMA", code, "Categoria " + code);
  }

  const std::string pdf = summarise(&TForm1::chk_influenzaClick, "influenza.pdf");

  ASSERT_EQ(form().FNumVaccinazioni, 87);
  expect_sound_pages(pdf, 4);
  const std::string first = PdfText(pdf, 1);
  for (const char* expected : {
           "Riepilogo vaccinazioni influenzali 2015/2016",
           "Periodo: dal 01/09/2015 al 31/01/2016",
           "Vaccinazioni eseguite: 87",
           "Farmaco: ALFA\n",
           "Codice vaccino 0005 – Minsan 000000001",
           "A01 – Ultrasessantenni 0 0 0 0 0 0 0 0 0 1 1",
           "Totale 0 0 0 0 0 0 0 0 0 2 2",
           "Vaccinazioni per fascia d'età – ALFA\n",
       }) {
    EXPECT_TRUE(Has(first, expected)) << expected << "\n---\n" << first;
  }
  // The long category is cut to a few lines of its cell, ending in "…",
  // and its counts read beside it as those of A01 do.
  EXPECT_TRUE(Has(first, "L01 – RischioXXX")) << first;
  EXPECT_TRUE(Has(first, "XXX…")) << first;
  const auto letters = std::count(first.begin(), first.end(), 'X');
  EXPECT_GT(letters, 40) << first;
  EXPECT_LT(letters, 70) << first;
  EXPECT_EQ(Occurrences(first, kOneAt65), 2) << first;
  EXPECT_FALSE(Has(first, "BETA")) << "BETA does not fit below ALFA: it starts the next page";

  const std::string second = PdfText(pdf, 2);
  EXPECT_TRUE(Has(second, "Farmaco: BETA\n")) << second;
  EXPECT_TRUE(Has(second, "B00 – Categoria B00 " + std::string(kOneAt65))) << second;
  EXPECT_FALSE(Has(second, "Vaccinazioni per fascia d'età")) << second;

  const std::string third = PdfText(pdf, 3);
  EXPECT_TRUE(Has(third, "Farmaco: BETA (segue)\n")) << third;
  EXPECT_TRUE(Has(third, "Codice vaccino 0005 – Minsan 000000002")) << third;
  EXPECT_TRUE(Has(third, "B59 – Categoria B59 " + std::string(kOneAt65))) << third;
  EXPECT_TRUE(Has(third, "Totale 0 0 0 0 0 0 0 0 0 60 60")) << third;
  EXPECT_TRUE(Has(third, "Vaccinazioni per fascia d'età – BETA")) << third;
  EXPECT_FALSE(Has(third, "GAMMA")) << "GAMMA does not fit below BETA: it starts the next page";

  const std::string fourth = PdfText(pdf, 4);
  EXPECT_TRUE(Has(fourth, "Farmaco: GAMMA\n")) << fourth;
  EXPECT_TRUE(Has(fourth, "G00 – Categoria G00 " + std::string(kOneAt65))) << fourth;
  EXPECT_TRUE(Has(fourth, "Totale 0 0 0 0 0 0 0 0 0 25 25")) << fourth;
  EXPECT_TRUE(Has(fourth, "Vaccinazioni per fascia d'età – GAMMA")) << fourth;
}

// Three tetanus vaccinations: a patient whose name ends in an emoji with a
// variation selector, one without a birth date whose note is 100,000
// characters long, and one of every day; the doctor's surname is 100,000
// characters long too.
TEST_F(PdfPagesTest, ListPdfDropsWhatNoFontDrawsAndCutsLongTexts) {
  db_.exec("UPDATE utenti SET cognome = '" + HundredThousand("Rossi", " Lunghissimo") +
           "' WHERE login = 'rossi'");
  add_patient("P01", {{"cognome", "BIANCHI"},
                      {"nome", "ANNA \U0001F637\uFE0F"},
                      {"codice_fiscale", "BNCNNA80A41H501U"},
                      {"sesso", "F"},
                      {"data_nascita", "1980-01-01"}});
  add_patient("P02", {{"cognome", "VERDI"},
                      {"nome", "LUIGI"},
                      {"codice_fiscale", "VRDLGU75B12F839K"},
                      {"sesso", "M"}});
  add_patient("P03", {{"cognome", "NERI"},
                      {"nome", "CARLA"},
                      {"codice_fiscale", "NRECRL90C50L219P"},
                      {"sesso", "F"},
                      {"data_nascita", "1990-03-10"}});
  const Row tetanus = {{"codice_zd_vaccino", "0001"},         {"codice_minsan", "035011017"},
                       {"nome_farmaco", "DIFTETALL"},         {"lotto", "AB12CD"},
                       {"data_scadenza_lotto", "2025-12-31"}, {"numero_richiamo", "1"}};
  add_vaccination("P01", "2015-10-05", tetanus);
  Row long_note = tetanus;
  long_note.emplace_back("breve_nota_vaccino", HundredThousand("richiamo", " dopo ferita"));
  add_vaccination("P02", "2015-10-06", long_note);
  add_vaccination("P03", "2015-10-07", tetanus);

  const std::string pdf = summarise(&TForm1::chk_tetanoClick, "tetano.pdf");

  ASSERT_EQ(form().FNumVaccinazioni, 3);
  expect_sound_pages(pdf, 1);
  const std::string text = PdfText(pdf, 1);
  for (const char* expected : {
           // the running header and the title name the same list
           "Elenco vaccinazioni antitetaniche 2015 – dal 01/09/2015 al 31/01/2016",
           "\nElenco vaccinazioni antitetaniche 2015\n",
           "Periodo: dal 01/09/2015 al 31/01/2016",
           // the emoji is gone; the fiscal codes beside it read back
           "1 05/10/2015 BIANCHI ANNA BNCNNA80A41H501U F 01/01/1980 35 DIFTETALL 035011017 "
           "AB12CD 31/12/2025 1 RSSMRA60A01G482X",
           // no birth date: the date and the age are empty; the note is cut
           // and the row goes on
           "2 06/10/2015 VERDI LUIGI VRDLGU75B12F839K M DIFTETALL 035011017 AB12CD 31/12/2025 1 "
           "richiamo dopo ferita RSSMRA60A01G482X",
           "3 07/10/2015 NERI CARLA NRECRL90C50L219P F 10/03/1990 25 DIFTETALL 035011017 "
           "AB12CD 31/12/2025 1 RSSMRA60A01G482X",
       }) {
    EXPECT_TRUE(Has(text, expected)) << expected << "\n---\n" << text;
  }
  EXPECT_TRUE(std::regex_search(text, std::regex("richiamo dopo ferita[^…]*…"))) << text;
  // The doctor's name is cut in the running header and in the heading,
  // and the fiscal code after it reads back.
  EXPECT_TRUE(std::regex_search(text, std::regex("Dott\\. Mario Rossi( Lunghissimo)* ?\\w*…\n")))
      << text;
  EXPECT_TRUE(std::regex_search(
      text,
      std::regex("Medico: Mario Rossi( Lunghissimo)* ?\\w*… – codice fiscale RSSMRA60A01G482X")))
      << text;
  EXPECT_FALSE(Has(text, "1899")) << text;
  EXPECT_LT(text.size(), 4000u) << "the note does not run on";
}

}  // namespace
