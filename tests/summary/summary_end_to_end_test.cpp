// "Estrai" then "Riepilogo..." on a demo practice: the summary counts
// exactly the rows the run kept, category by category and band by band,
// and the list holds every kept row in the grid's order.
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <map>
#include <string>

#include "demo/demo_database.h"
#include "demo/generator.h"
#include "platform/desktop.h"
#include "summary/summary_fixture.h"
#include "support/test_installation.h"

namespace {

using summary_test::SummaryTest;

class SummaryEndToEnd : public SummaryTest {
 protected:
  void SetUp() override {
    demo::DemoOptions options = demo_test::options_below(root_.path(), 3, "2025-01-20", 600);
    options.directory = installation_.directory();
    options.bin_directory = test_support::build_bin_directory();
    demo::write_demo(options);
    // The fixed clock matches the demo's date, so the run date and the file names do not depend on
    // when the test runs.
    platform::set_fixed_clock(moment(2025, 1, 20));
    ASSERT_TRUE(start("dimatteo", "vaccini"));
    form().rbEsecutoreClick(form().rbTitolare);
    // Dal is moved two years before the clock, so the run covers that whole period.
    form().edt_Dal.Date = *platform::encode_date(2023, 1, 20);
    script_engine();
  }

  // "Riepilogo..." answering No to the workbook; the saved document's outline.
  void summarise() {
    desktop_.answer_file_dialog(in_installation("riepilogo.pdf"));
    // Answering No declines the workbook, so only the document is produced.
    desktop_.answer_box(platform::IDNO);
    ASSERT_TRUE(form().btn_SalvaClick().done());
  }

  // (Tipo, Minsan, Categoria, Fascia) -> rows of the table.
  std::map<std::string, int> table_counts() {
    std::map<std::string, int> counts;
    const TDataSet& t = form().ClientDSVaccini;
    for (int i = 0; i < t.RecordCount(); ++i) {
      // The key joins the four fields with '|', matching the key built in document_counts.
      counts[t.Text(i, "Tipo") + "|" + t.Text(i, "Minsan") + "|" + t.Text(i, "Categoria") + "|" +
             t.Text(i, "Fascia")] += 1;
    }
    return counts;
  }

  // The same counts read from the saved grouped document.
  std::map<std::string, int> document_counts() {
    std::map<std::string, int> counts;
    // If the file does not parse, an empty map comes back and the comparison with the table fails.
    xmlDocPtr doc = xmlReadFile(in_installation(form().FFileXml).c_str(), nullptr, 0);
    if (doc == nullptr)
      return counts;
    // Only Tipo children of the root are walked, so the bands block and the header fields are
    // skipped.
    for (xmlNodePtr tipo = xmlDocGetRootElement(doc)->children; tipo; tipo = tipo->next) {
      if (tipo->type != XML_ELEMENT_NODE || xmlStrcmp(tipo->name, BAD_CAST "Tipo") != 0)
        continue;
      for (xmlNodePtr cat = tipo->children; cat; cat = cat->next) {
        for (xmlNodePtr band = cat->children; band; band = band->next) {
          const std::string key = Attribute(tipo, "Nome") + "|" + Attribute(tipo, "Minsan") + "|" +
                                  Attribute(cat, "Code") + "|" + Attribute(band, "Nome");
          // A key seen twice would mean the walk split one run into two Fascia elements.
          EXPECT_EQ(counts.count(key), 0u) << "one Fascia per run: " << key;
          counts[key] += std::stoi(Attribute(band, "Value"));
        }
      }
    }
    xmlFreeDoc(doc);
    return counts;
  }

  static std::string Attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    // A missing attribute reads as an empty string, so for example a Fascia without Nome still
    // builds a key.
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
  }

  demo_test::TemporaryDirectory root_;
};

TEST_F(SummaryEndToEnd, GroupedSummaryCountsEveryKeptRowOnce) {
  ASSERT_TRUE(form().btn_CaricaClick().done());
  ASSERT_GT(form().FNumVaccinazioni, 20);

  summarise();

  // Both maps key by Tipo, Minsan, Categoria and Fascia, so every kept row must be counted exactly
  // once in the document.
  EXPECT_EQ(document_counts(), table_counts());
  ASSERT_EQ(engine_->renders().size(), 1u);
}

TEST_F(SummaryEndToEnd, ListHoldsEveryKeptRowInTheGridsOrder) {
  form().chk_tetanoClick();
  ASSERT_TRUE(form().btn_CaricaClick().done());
  ASSERT_GT(form().FNumVaccinazioni, 2);
  form().GridTitleClick(form().GridVaccini, form().ClientDSVaccini.FieldIndex("Cognome"));
  std::string expected;
  for (int i = 0; i < form().ClientDSVaccini.RecordCount(); ++i)
    expected += form().ClientDSVaccini.Text(i, "idrow") + "\n";

  summarise();

  std::string listed;
  const std::string outline = summary_test::Outline(in_installation(form().FFileXml));
  for (std::size_t at = outline.find("    idrow: "); at != std::string::npos;
       at = outline.find("    idrow: ", at + 1)) {
    // 11 is the length of "    idrow: ", so the substring is the value up to the end of the line.
    listed += outline.substr(at + 11, outline.find('\n', at) - at - 11) + "\n";
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
