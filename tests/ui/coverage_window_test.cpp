// "Copertura..." and the "Copertura vaccinale" window on screen, after a
// "Vaccinabili" run on a small practice of doctor "rossi" on 20 October 2015:
// when the button is offered, the figures and the call list the window
// shows, its chart, its targets checked and stored, and its "Stampa..." and
// "Salva Excel...".
#include <QAbstractButton>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "campaign/coverage.h"
#include "platform/scripted_desktop.h"
#include "reports/coverage_print.h"
#include "support/pdf_text.h"
#include "ui/coverage_window.h"
#include "ui/ui_fixture.h"

namespace {

using ui_test::OnModal;
using ui_test::UiTest;

// The practice: who is eligible for influenza and why, and what the host
// holds of the kind in the period (31 August to 20 October 2015).
struct PracticePatient {
  const char* id;
  const char* born;
  const char* vaccinated;  // an influenza dose in the period, or ""
  const char* refused;     // a refusal in the period, or ""
  const char* exemption;   // a risk exemption (category "2"), or ""
  const char* occupation;  // the assessment "3550" (teacher "[12"), or ""
};

constexpr PracticePatient kPractice[] = {
    {"P1", "1930-05-01", "2015-10-05", "", "", ""},                 // cat 1, 85, vaccinated
    {"P2", "1940-01-01", "", "", "", ""},                           // cat 1, 75
    {"P3", "1925-01-01", "", "", "", ""},                           // cat 1, 90: called first
    {"P4", "1980-03-15", "", "", "M048", ""},                       // cat 2, after every cat 1
    {"P5", "1950-06-01", "", "2015-10-10", "", ""},                 // cat 1, 65, said no
    {"P6", "1970-02-02", "2015-09-30", "", "", "[12] Insegnante"},  // cat 4, vaccinated
};

std::string FiscalCodeOf(const std::string& id) {
  std::string code = "CF" + id;
  code.append(16 - code.size(), 'X');
  return code;
}

bool shown(const QWidget* widget) {
  return widget->isVisibleTo(widget->window());
}

std::string CellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item == nullptr ? "" : item->text().toStdString();
}

class CoverageUi : public UiTest {
 protected:
  CoverageUi() {
    db_.set_property("oggi", "2015-10-20");
    int vaccination = 1;
    auto record = [&](const std::string& id, const std::string& date, const std::string& mark) {
      db_.insert("vaccinazioni", {{"id_vaccino_zd", "V" + std::to_string(vaccination++)},
                                  {"id_paziente_zd", id},
                                  {"codice_zd_vaccino", "0005"},
                                  {"data_esecuzione", date},
                                  {"id_inoculatore_zd", "U000001"},
                                  {"vaccino_flag_vari", mark}});
    };
    for (const PracticePatient& p : kPractice) {
      db_.insert("pazienti", {{"id_paziente_zd", p.id},
                              {"titolare", "U000001"},
                              {"codice_fiscale", FiscalCodeOf(p.id)},
                              {"cognome", std::string("Cognome ") + p.id},
                              {"nome", std::string("Nome ") + p.id},
                              {"sesso", "F"},
                              {"data_nascita", p.born},
                              {"telefono", std::string("06 555 ") + p.id},
                              {"data_scelta", "2000-01-01"}});
      if (*p.vaccinated != '\0')
        record(p.id, p.vaccinated, "");
      if (*p.refused != '\0')
        record(p.id, p.refused, "X");
      if (*p.exemption != '\0')
        db_.insert("esenzioni", {{"id_paziente_zd", p.id}, {"codice_zd_esenzione", p.exemption}});
      if (*p.occupation != '\0') {
        db_.insert("accertamenti", {{"id_paziente_zd", p.id},
                                    {"codice", "3550"},
                                    {"data", "2014-05-01"},
                                    {"risultato", p.occupation}});
      }
    }
  }

  void click(const char* name) { widget<QAbstractButton>(name)->click(); }

  // "Vaccinabili" for influenza, through the window's buttons.
  void run_eligible() {
    click("chk_influenza");
    click("btn_vaccinabili");
    ASSERT_EQ(form().FNumPazienti, 6);
  }

  void expect_button(bool offered, const std::string& when) {
    EXPECT_EQ(form().btn_Copertura.Visible, offered) << when;
    EXPECT_EQ(form().btn_Copertura.Enabled, offered) << when;
    auto* button = widget<QPushButton>("btn_Copertura");
    EXPECT_EQ(shown(button), offered) << when;
    EXPECT_EQ(button->isEnabled(), offered) << when;
    EXPECT_EQ(button->text(), "Copertura...");
  }

  // The window over the form, shown as the button shows it but not modal,
  // so that the test can look at it.
  std::unique_ptr<ui::CoverageWindow> open_window() {
    auto coverage = std::make_unique<ui::CoverageWindow>(form(), &window());
    coverage->show();
    QCoreApplication::processEvents();
    return coverage;
  }

  std::string stored_option(const char* name) {
    return form().FSession->get_opzione("macchina", name);
  }
};

// --- the button ------------------------------------------------------------------

TEST_F(CoverageUi, ButtonOfferedAfterVaccinabiliOfEitherInfluenzaViewOnly) {
  const struct {
    const char* radio;
    bool offered;
  } cases[] = {
      {"chk_influenza", true},
      {"chk_influenza_vit_D", true},
      {"chk_pneumococco", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    ASSERT_TRUE(start());
    click(c.radio);
    expect_button(false, "before a run");
    click("btn_vaccinabili");
    expect_button(c.offered, "after Vaccinabili");
    click("btn_Carica");
    expect_button(false, "after Estrai");
    window_.reset();
  }
}

TEST_F(CoverageUi, ButtonFollowsTheKindAndTheView) {
  ASSERT_TRUE(start());
  run_eligible();
  click("chk_influenza_vit_D");  // the same kind: the table stays
  expect_button(true, "vitamin-D view");
  click("chk_pneumococco");
  expect_button(false, "pneumococcal");
  click("chk_zoster");
  expect_button(false, "zoster");
}

TEST_F(CoverageUi, ButtonOpensTheWindowWhoseCommandsAreTheButtonsResult) {
  installation_.install_style_sheets();
  ASSERT_TRUE(start());
  run_eligible();
  platform::ScriptedDesktop scripted;
  const std::string pdf = installation_.directory() + "copertura.pdf";
  const std::string xls = installation_.directory() + "copertura.xls";
  scripted.answer_file_dialog(pdf);
  scripted.answer_file_dialog(xls);
  std::string title;
  OnModal<ui::CoverageWindow>([&title](ui::CoverageWindow* coverage) {
    title = coverage->windowTitle().toStdString();
    coverage->findChild<QPushButton*>("btn_stampa")->click();
    coverage->findChild<QPushButton*>("btn_salva_excel")->click();
    coverage->findChild<QPushButton*>("btn_chiudi")->click();
  });
  TCommandResult result = form().btn_CoperturaClick();
  EXPECT_EQ(title, "Copertura vaccinale");
  EXPECT_TRUE(result.done());
  EXPECT_EQ(result.files, (std::vector<std::string>{"RSSMRA60A01G482X_Copertura.xml", pdf, xls}));
  ASSERT_TRUE(std::filesystem::is_regular_file(pdf));
  EXPECT_TRUE(std::filesystem::is_regular_file(xls));
  // The figures the window showed: the first patient to call is in it.
  EXPECT_NE(test_support::PdfText(pdf).find(FiscalCodeOf("P3")), std::string::npos);
  EXPECT_EQ(scripted.file_dialogs().size(), 2u);
  EXPECT_EQ(scripted.opened_documents(), std::vector<std::string>{pdf});
  // Only the workbook's "Salvato in".
  ASSERT_EQ(scripted.boxes().size(), 1u);
  EXPECT_EQ(scripted.boxes()[0].text, "Salvato in " + xls);
}

// --- what the window shows ----------------------------------------------------------

// Every row of the table against the core's figures of the same table, and
// the rows a person can count by hand against that count.
TEST_F(CoverageUi, TableShowsTheCoresFiguresOfTheEligibleTable) {
  ASSERT_TRUE(start());
  run_eligible();
  auto coverage = open_window();
  const coverage::Coverage expected = reports::EligibleCoverage(form(), {75, 95});
  EXPECT_EQ(coverage->figures().targets, (coverage::Targets{75, 95}));

  std::vector<const coverage::Figures*> groups;
  for (const coverage::Figures& f : expected.categories)
    groups.push_back(&f);
  groups.push_back(&expected.total);
  groups.push_back(&expected.over_65);
  for (const coverage::Figures& f : expected.bands)
    groups.push_back(&f);

  auto* table = coverage->findChild<QTableWidget*>("tbl_copertura");
  ASSERT_NE(table, nullptr);
  std::vector<int> rows;  // the table's rows of figures, heading rows left out
  for (int row = 0; row < table->rowCount(); ++row) {
    if (table->columnSpan(row, 0) == 1)
      rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const coverage::Figures& f = *groups[i];
    const int row = rows[i];
    SCOPED_TRACE(f.code);
    EXPECT_NE(CellText(table, row, 0).find(f.label), std::string::npos);
    EXPECT_EQ(CellText(table, row, 1), std::to_string(f.eligible));
    EXPECT_EQ(CellText(table, row, 2), std::to_string(f.vaccinated));
    EXPECT_EQ(CellText(table, row, 3), f.eligible == 0 ? "–" : f.PercentText());
    EXPECT_EQ(CellText(table, row, 4), std::to_string(f.ToMinimum({75, 95})));
  }
  // Counted by hand: 6 eligible, 2 vaccinated, 5 reach 75%; of the four
  // aged 65 or more one is vaccinated, and 3 reach 75%.
  const int total = rows[5];
  const int over_65 = rows[6];
  EXPECT_EQ(CellText(table, total, 0), "Totale");
  EXPECT_EQ(CellText(table, total, 1), "6");
  EXPECT_EQ(CellText(table, total, 2), "2");
  EXPECT_EQ(CellText(table, total, 3), "33,3%");
  EXPECT_EQ(CellText(table, total, 4), "3");
  EXPECT_EQ(CellText(table, over_65, 1), "4");
  EXPECT_EQ(CellText(table, over_65, 2), "1");
  EXPECT_EQ(CellText(table, over_65, 3), "25,0%");
  EXPECT_EQ(CellText(table, over_65, 4), "2");
  // Category "3" holds nobody: no coverage to show.
  EXPECT_EQ(CellText(table, rows[2], 1), "0");
  EXPECT_EQ(CellText(table, rows[2], 3), "–");
}

TEST_F(CoverageUi, CallListInPriorityOrderWithTheRefusalApartAndDated) {
  ASSERT_TRUE(start());
  run_eligible();
  auto coverage = open_window();
  auto* list = coverage->findChild<QTableWidget*>("tbl_da_chiamare");
  ASSERT_NE(list, nullptr);
  // Category 1 oldest first, then category 2; the vaccinated are not called;
  // the refusal after a heading row, with its date.
  const std::vector<std::string> expected = {
      "1|" + FiscalCodeOf("P3") + "|", "2|" + FiscalCodeOf("P2") + "|",
      "3|" + FiscalCodeOf("P4") + "|", "heading", "4|" + FiscalCodeOf("P5") + "|10/10/2015"};
  std::vector<std::string> rows;
  int refusal_column = -1;
  for (int column = 0; column < list->columnCount(); ++column) {
    if (list->horizontalHeaderItem(column)->text() == "Rifiuto del")
      refusal_column = column;
  }
  ASSERT_GE(refusal_column, 0);
  for (int row = 0; row < list->rowCount(); ++row) {
    if (list->columnSpan(row, 0) > 1) {
      rows.push_back("heading");
      EXPECT_NE(CellText(list, row, 0).find("rifiutato"), std::string::npos);
      continue;
    }
    rows.push_back(CellText(list, row, 0) + "|" + CellText(list, row, 1) + "|" +
                   CellText(list, row, refusal_column));
  }
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(CellText(list, 0, 2), "Cognome P3");
  EXPECT_EQ(CellText(list, 0, 4), "90");
  EXPECT_EQ(coverage->findChild<QLabel*>("lbl_da_chiamare")->text().toStdString(),
            "Da chiamare: 3 pazienti non vaccinati nel periodo, più 1 che hanno rifiutato");
}

// Each bar lies in the set of its level, which gives its colour, under the
// two target lines.
TEST_F(CoverageUi, ChartColoursEachBarByItsLevelUnderTheTargetLines) {
  ASSERT_TRUE(start());
  run_eligible();
  auto coverage = open_window();
  QChart* chart = coverage->findChild<QChartView*>("chart_copertura")->chart();
  QStackedBarSeries* bars = nullptr;
  std::vector<double> lines;
  for (QAbstractSeries* series : chart->series()) {
    if (auto* stacked = qobject_cast<QStackedBarSeries*>(series))
      bars = stacked;
    if (auto* line = qobject_cast<QLineSeries*>(series)) {
      ASSERT_EQ(line->count(), 2);
      EXPECT_EQ(line->at(0).y(), line->at(1).y());
      lines.push_back(line->at(0).y());
    }
  }
  EXPECT_EQ(lines, (std::vector<double>{75, 95}));
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 3);
  // Bars: categories 1 to 5, the total, the over-65s.
  const struct {
    int bar;
    int level;  // 0 below the minimum, 1 between, 2 at or above the optimal
    double value;
  } cases[] = {{0, 0, 25.0}, {3, 2, 100.0}, {5, 0, 33.3}, {6, 0, 25.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bar);
    for (int level = 0; level < 3; ++level)
      EXPECT_DOUBLE_EQ(bars->barSets()[level]->at(c.bar), level == c.level ? c.value : 0.0);
  }
  EXPECT_EQ(bars->barSets()[0]->label(), "Sotto il minimo");
  EXPECT_EQ(bars->barSets()[2]->label(), "Ottimale raggiunto");
}

// --- the targets --------------------------------------------------------------------

TEST_F(CoverageUi, TargetsThatDoNotPassAreRefusedWithTheirReasonAndNotStored) {
  ASSERT_TRUE(start());
  run_eligible();
  auto coverage = open_window();
  auto* minimum = coverage->findChild<QLineEdit*>("edt_minimo");
  auto* optimal = coverage->findChild<QLineEdit*>("edt_ottimale");
  EXPECT_EQ(minimum->text(), "75");
  EXPECT_EQ(optimal->text(), "95");
  platform::ScriptedDesktop scripted;
  const struct {
    const char* minimum;
    const char* optimal;
  } cases[] = {{"80", "70"}, {"", "95"}, {"75", ""}, {"-5", "95"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.minimum) + " " + c.optimal);
    scripted.clear_records();
    minimum->setText(c.minimum);
    optimal->setText(c.optimal);
    coverage->findChild<QPushButton*>("btn_applica")->click();
    const std::string reason = coverage::CheckTargets(c.minimum, c.optimal).message;
    EXPECT_FALSE(reason.empty());
    ASSERT_EQ(scripted.boxes().size(), 1u);
    EXPECT_EQ(scripted.boxes()[0].text, reason);
    EXPECT_EQ(scripted.boxes()[0].caption, "Copertura vaccinale");
    EXPECT_EQ(coverage->figures().targets, (coverage::Targets{75, 95}));
    EXPECT_EQ(stored_option("copertura_influenza_minimo"), "");
    EXPECT_EQ(stored_option("copertura_influenza_ottimale"), "");
  }
}

TEST_F(CoverageUi, GoodTargetsAreStoredAndRedrawTheFiguresAndTheNextWindow) {
  ASSERT_TRUE(start());
  run_eligible();
  platform::ScriptedDesktop scripted;
  {
    auto coverage = open_window();
    coverage->findChild<QLineEdit*>("edt_minimo")->setText("50");
    coverage->findChild<QLineEdit*>("edt_ottimale")->setText(" 90 ");
    coverage->findChild<QPushButton*>("btn_applica")->click();
    EXPECT_TRUE(scripted.boxes().empty());
    EXPECT_EQ(coverage->figures().targets, (coverage::Targets{50, 90}));
    // Totale: 6 eligible, 2 vaccinated, 3 reach 50%.
    auto* table = coverage->findChild<QTableWidget*>("tbl_copertura");
    EXPECT_EQ(CellText(table, 5, 0), "Totale");
    EXPECT_EQ(CellText(table, 5, 4), "1");
  }
  EXPECT_EQ(stored_option("copertura_influenza_minimo"), "50");
  EXPECT_EQ(stored_option("copertura_influenza_ottimale"), "90");
  auto again = open_window();
  EXPECT_EQ(again->findChild<QLineEdit*>("edt_minimo")->text(), "50");
  EXPECT_EQ(again->findChild<QLineEdit*>("edt_ottimale")->text(), "90");
  EXPECT_EQ(again->figures().targets, (coverage::Targets{50, 90}));
}

}  // namespace
