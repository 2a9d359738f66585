// "Estrai" and "Vaccinabili" through the window on a small practice: the
// button's progress caption is painted as the run goes, the window looks
// disabled behind its progress dialog, a kind click and a close request
// answered No change nothing, and "Annulla" or the close button answered Yes
// stop the run; afterwards the status line says what the run did and the
// keyboard focus is back on the button.
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "extraction/host_run.h"
#include "host/practice.h"
#include "main/frmMain.h"
#include "platform/desktop.h"
#include "session/formLogin.h"
#include "ui/ui_fixture.h"

namespace {

using ui_test::OnModal;
using ui_test::UiTest;

// Records the caption of a button each time it is painted.
class PaintedCaptions : public QObject {
 public:
  explicit PaintedCaptions(QAbstractButton* button) : button_(button) {
    button->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        (captions.empty() || captions.back() != button_->text().toStdString())) {
      captions.push_back(button_->text().toStdString());
    }
    return false;
  }

  std::vector<std::string> captions;  // consecutive repeats left out

 private:
  QAbstractButton* button_;
};

// The painted captions of a button during a run: "1 di N" is painted first
// and "N di N" last, each shown row after the one before. The rows in
// between are painted now and then: the window is redrawn at most about 20
// times a second. Answers N (0 when no row showed).
int ProgressPainted(const std::vector<std::string>& captions) {
  const std::regex progress("([0-9]+) di ([0-9]+)");
  std::vector<int> shown;
  int rows = 0;
  for (const std::string& caption : captions) {
    std::smatch m;
    if (!std::regex_match(caption, m, progress))
      continue;
    if (rows == 0)
      rows = std::stoi(m[2]);
    EXPECT_EQ(std::stoi(m[2]), rows) << caption;
    shown.push_back(std::stoi(m[1]));
  }
  if (shown.empty()) {
    ADD_FAILURE() << "no progress painted";
    return 0;
  }
  EXPECT_EQ(shown.front(), 1);
  EXPECT_EQ(shown.back(), rows) << "the last row shown is the last row";
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) &&
              std::adjacent_find(shown.begin(), shown.end()) == shown.end());
  return rows;
}

class ExtractionUi : public UiTest {
 protected:
  ExtractionUi() : UiTest(false) { practice::fill(db_); }

  void start_in_period() {
    ASSERT_TRUE(start(practice::kPassword));
    window().findChild<QDateEdit*>("edt_Dal")->setDate(QDate(2015, 9, 1));
    window().findChild<QDateEdit*>("edt_Al")->setDate(QDate(2016, 1, 31));
  }

  QDialog* progress_dialog() { return window().findChild<QDialog*>("ProgressDialog"); }

  // Runs `act` once, at the processing of events during the run that shows
  // row `row` ("2 di N"); false when the run never showed it.
  void at_row(int row, std::function<void()> act) {
    auto* poll = new QTimer(&window());
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [this, poll, row, act] {
      const std::string shown = form().btn_Carica.Caption;
      if (shown.rfind(std::to_string(row) + " di ", 0) != 0)
        return;
      poll->stop();
      poll->deleteLater();
      act();
    });
    poll->start();
  }

  // Answers the box "Estrazione incompleta" that ends a stopped run; its text.
  void answer_incomplete_box(std::string* text) {
    OnModal<QMessageBox>([text](QMessageBox* box) {
      *text = box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
    });
  }
};

TEST_F(ExtractionUi, EstraiPaintsItsProgressAndTakesNoInputUntilItEnds) {
  start_in_period();
  auto* carica = widget<QPushButton>("btn_Carica");
  auto* pneumococco = widget<QRadioButton>("chk_pneumococco");
  PaintedCaptions painted(carica);
  bool tried = false;
  std::string question;
  struct Look {
    bool carica, pneumococco, esci, grid, dialog_shown, dialog_enabled, annulla;
    std::string text, title;
  } look{};
  // Runs at the first processing of events inside the run.
  QTimer::singleShot(0, [&] {
    tried = form().InputLocked;
    QDialog* dialog = progress_dialog();
    ASSERT_NE(dialog, nullptr);
    auto* annulla = dialog->findChild<QPushButton*>("btn_Annulla");
    look = {carica->isEnabled(),
            pneumococco->isEnabled(),
            widget<QPushButton>("btn_Esci")->isEnabled(),
            widget<QTableView>("GridVaccini")->isEnabled(),
            dialog->isVisible(),
            dialog->isEnabled(),
            annulla->isVisible() && annulla->isEnabled(),
            dialog->findChild<QLabel*>("lbl_progress")->text().toStdString(),
            dialog->windowTitle().toStdString()};
    QTest::mouseClick(pneumococco, Qt::LeftButton);
    // The close button asks whether to stop the run: No, it goes on.
    OnModal<QMessageBox>([&question](QMessageBox* box) {
      question = box->text().toStdString();
      box->button(QMessageBox::No)->click();
    });
    window().close();
  });
  QTest::mouseClick(carica, Qt::LeftButton);

  EXPECT_TRUE(tried);
  // Everything in the window looked disabled, the progress dialog in front.
  EXPECT_FALSE(look.carica);
  EXPECT_FALSE(look.pneumococco);
  EXPECT_FALSE(look.esci);
  EXPECT_FALSE(look.grid);
  EXPECT_TRUE(look.dialog_shown);
  EXPECT_TRUE(look.dialog_enabled);
  EXPECT_TRUE(look.annulla);
  EXPECT_TRUE(std::regex_match(look.text, std::regex("1 di [0-9]+"))) << look.text;
  EXPECT_EQ(look.title, "Vaccinazioni");
  EXPECT_EQ(question, "Interrompere l'estrazione in corso?");

  // "1 di N" first and "N di N" last, rising in between, then the caption again.
  EXPECT_GE(ProgressPainted(painted.captions), 2);
  EXPECT_EQ(carica->text(), "Estrai");

  EXPECT_EQ(form().FTipoVaccino, tvInfluenza);
  EXPECT_FALSE(pneumococco->isChecked());
  EXPECT_TRUE(window().isVisible());
  EXPECT_FALSE(form().VaccinationRunIncomplete) << "No lets the run end whole";
  EXPECT_GT(form().ClientDSVaccini.RecordCount(), 0);
  EXPECT_EQ(widget<QTableView>("GridVaccini")->model()->rowCount(),
            form().ClientDSVaccini.RecordCount());
  // The run over, the window responds again and the dialog is gone.
  EXPECT_TRUE(carica->isEnabled());
  EXPECT_TRUE(pneumococco->isEnabled());
  EXPECT_TRUE(widget<QTableView>("GridVaccini")->isEnabled());
  EXPECT_FALSE(progress_dialog()->isVisible());
}

// "Annulla" in the progress dialog, and the close button answered Yes, each
// stop a real run while it shows its second row: only the row before stays,
// the box says the user stopped it, and the regional file is not offered.
TEST_F(ExtractionUi, AnnullaAndTheCloseButtonStopARun) {
  start_in_period();
  auto* carica = widget<QPushButton>("btn_Carica");
  QTest::mouseClick(carica, Qt::LeftButton);
  ASSERT_TRUE(form().btn_save_csv.Visible) << "a whole run offers the regional file";

  struct Stop {
    const char* how;
    std::function<void()> act;
  };
  const Stop stops[] = {
      {"Annulla",
       [this] {
         QTest::mouseClick(progress_dialog()->findChild<QPushButton*>("btn_Annulla"),
                           Qt::LeftButton);
       }},
      {"close button",
       [this] {
         OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
         window().close();
       }},
  };
  for (const Stop& stop : stops) {
    std::string said;
    bool asked = false;
    at_row(2, [&] {
      asked = true;
      stop.act();
      // The box that ends the run comes once the stop is heard.
      answer_incomplete_box(&said);
    });
    QTest::mouseClick(carica, Qt::LeftButton);
    EXPECT_TRUE(asked) << stop.how;
    EXPECT_EQ(said, extraction::kStoppedText) << stop.how;
    EXPECT_LE(form().FNumVaccinazioni, 1) << stop.how << ": only the row before stays";
    EXPECT_TRUE(form().VaccinationRunIncomplete) << stop.how;
    EXPECT_FALSE(widget<QPushButton>("btn_save_csv")->isVisible()) << stop.how;
    EXPECT_TRUE(window().isVisible()) << stop.how;
    EXPECT_TRUE(carica->isEnabled()) << stop.how;
    EXPECT_FALSE(progress_dialog()->isVisible()) << stop.how;
  }
}

struct RunCase {
  const char* button;
  const char* rows;  // what the status line says after the count
  const TDataSet TMainWindowState::*table;
};

TEST_F(ExtractionUi, AfterARunTheStatusSaysWhatItDidAndTheFocusIsOnItsButton) {
  ASSERT_TRUE(start(practice::kPassword));
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  window().findChild<QDateEdit*>("edt_Dal")->setDate(QDate(2015, 9, 1));
  window().findChild<QDateEdit*>("edt_Al")->setDate(QDate(2016, 1, 31));
  for (const RunCase& c :
       {RunCase{"btn_Carica", "vaccinazioni estratte", &TMainWindowState::ClientDSVaccini},
        RunCase{"btn_vaccinabili", "pazienti vaccinabili", &TMainWindowState::PazientiDS}}) {
    auto* button = widget<QPushButton>(c.button);
    QTest::mouseClick(button, Qt::LeftButton);
    int rows = (form().*c.table).TotalRowCount();
    ASSERT_GT(rows, 1) << c.button;
    EXPECT_EQ(widget<QStatusBar>("StatusBar")->currentMessage().toStdString(),
              std::to_string(rows) + " " + c.rows);
    // The progress dialog had the activation during the run; the window
    // asks for it back, which the window system grants in its own time (the
    // offscreen platform never does): the button is the window's focus, which
    // takes the keys once the window is active.
    EXPECT_EQ(window().focusWidget(), button) << c.button;
    QTest::keyClick(window().focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(window().isVisible()) << c.button;
    EXPECT_EQ((form().*c.table).TotalRowCount(), rows) << c.button;
  }
}

// A practice with many rows for each run: kMany patients of the doctor, old
// enough for the influenza vaccine, each vaccinated against it in the period.
constexpr int kMany = 400;

class ManyRowsUi : public ExtractionUi {
 protected:
  ManyRowsUi() {
    for (int i = 0; i < kMany; ++i) {
      char patient[16], vaccination[16], day[16];
      std::snprintf(patient, sizeof patient, "Q%04d", i);
      std::snprintf(vaccination, sizeof vaccination, "W%04d", i);
      std::snprintf(day, sizeof day, "2015-%02d-%02d", 10 + i % 3, 1 + i % 28);
      db_.insert("pazienti", {{"id_paziente_zd", patient},
                              {"titolare", practice::kUserId},
                              {"cognome", "Molti" + std::to_string(i % 37)},
                              {"nome", patient},
                              {"data_nascita", "1940-05-05"},
                              {"data_scelta", "2010-01-01"},
                              {"convenzione_ssn", "S"}});
      db_.insert("vaccinazioni", {{"id_vaccino_zd", vaccination},
                                  {"id_paziente_zd", patient},
                                  {"codice_zd_vaccino", "0005"},
                                  {"data_esecuzione", day},
                                  {"id_inoculatore_zd", practice::kUserId}});
    }
  }

  // The same practice through TForm1 alone, with no Qt: the headless desktop
  // in force while it logs in and runs.
  std::unique_ptr<TForm1> core_form() {
    platform::Desktop* qt = platform::set_desktop(nullptr);
    auto form = std::make_unique<TForm1>([](TfrmLogin& dialog) {
      dialog.editUtente = practice::kLogin;
      dialog.editPassword = practice::kPassword;
      return dialog.OKClick();
    });
    const bool logged_in = form->FormCreate();
    platform::set_desktop(qt);
    EXPECT_TRUE(logged_in);
    return logged_in ? std::move(form) : nullptr;
  }
};

// Counts the paints of a widget.
class Paints : public QObject {
 public:
  explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++count;
    return false;
  }
  int count = 0;
};

struct ManyRowsCase {
  const char* button;
  TButton TMainWindowState::*control;
  TCommandResult (TForm1::*click)();
  TDataSet TMainWindowState::*table;
  const char* grid;
};

// "Estrai" and "Vaccinabili" over hundreds of rows: the window is redrawn
// and its grid painted now and then, not at every row, and at the end it
// shows what TForm1 alone shows, row for row, with the same captions; the
// last row painted in the progress caption is "N di N".
TEST_F(ManyRowsUi, ARunOfManyRowsRedrawsTheWindowNowAndThenAndEndsAsTheCoreDoes) {
  start_in_period();
  std::unique_ptr<TForm1> core = core_form();
  ASSERT_NE(core, nullptr);
  core->edt_Dal.Date = form().edt_Dal.Date;
  core->edt_Al.Date = form().edt_Al.Date;
  for (const ManyRowsCase& c :
       {ManyRowsCase{"btn_Carica", &TMainWindowState::btn_Carica, &TForm1::btn_CaricaClick,
                     &TMainWindowState::ClientDSVaccini, "GridVaccini"},
        ManyRowsCase{"btn_vaccinabili", &TMainWindowState::btn_vaccinabili,
                     &TForm1::btn_vaccinabiliClick, &TMainWindowState::PazientiDS,
                     "GridPazienti"}}) {
    platform::Desktop* qt = platform::set_desktop(nullptr);
    const TCommandResult expected = ((*core).*c.click)();
    platform::set_desktop(qt);
    ASSERT_TRUE(expected.done()) << c.button;
    ASSERT_GE(expected.rows_walked, kMany) << c.button;

    auto* button = widget<QPushButton>(c.button);
    auto* view = widget<QTableView>(c.grid);
    PaintedCaptions painted(button);
    Paints grid_paints(view->viewport());
    const std::uint64_t refreshes = window().refreshes();
    const auto started = std::chrono::steady_clock::now();
    QTest::mouseClick(button, Qt::LeftButton);
    const auto elapsed = std::chrono::steady_clock::now() - started;

    // Every 50 ms at most, and at the first and the last row: before and
    // after the events of each such moment, and once when the run ends.
    const long moments = elapsed / ui::QtDesktop::kRedrawInterval + 3;
    const long redraws = static_cast<long>(window().refreshes() - refreshes);
    EXPECT_LE(redraws, 2 * moments + 1) << c.button << " in " << elapsed.count() << " ns";
    EXPECT_LT(redraws, expected.rows_walked) << c.button;
    EXPECT_LE(grid_paints.count, moments + 1) << c.button;
    EXPECT_EQ(ProgressPainted(painted.captions), expected.rows_walked) << c.button;

    // The window's table and its grid are TForm1's table, row for row.
    const TDataSet& mine = form().*c.table;
    const TDataSet& theirs = (*core).*c.table;
    ASSERT_EQ(mine.RecordCount(), theirs.RecordCount()) << c.button;
    ASSERT_EQ(view->model()->rowCount(), theirs.RecordCount()) << c.button;
    ASSERT_EQ(view->model()->columnCount(), theirs.FieldCount()) << c.button;
    for (int row = 0; row < theirs.RecordCount(); ++row) {
      for (int field = 0; field < theirs.FieldCount(); ++field) {
        ASSERT_EQ(view->model()->index(row, field).data().toString().toStdString(),
                  theirs.DisplayText(row, field))
            << c.button << " row " << row << " field " << field;
      }
    }
    // The same captions at the end, in the state and on the widgets.
    EXPECT_EQ((form().*c.control).Caption, ((*core).*c.control).Caption) << c.button;
    EXPECT_EQ(button->text().toStdString(), ((*core).*c.control).Caption) << c.button;
    EXPECT_EQ(window().windowTitle().toStdString(), core->Caption) << c.button;
  }
}

}  // namespace
