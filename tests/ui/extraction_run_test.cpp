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

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "extraction/host_run.h"
#include "host/practice.h"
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

  // "1 di N" up to "N di N", each painted in turn, then the caption again.
  std::vector<std::string> progress;
  for (const std::string& caption : painted.captions) {
    if (std::regex_match(caption, std::regex("[0-9]+ di [0-9]+")))
      progress.push_back(caption);
  }
  ASSERT_GE(progress.size(), 2u);
  std::string n = progress.back().substr(progress.back().rfind(' ') + 1);
  std::vector<std::string> expected;
  for (int i = 1; i <= std::stoi(n); ++i)
    expected.push_back(std::to_string(i) + " di " + n);
  EXPECT_EQ(progress, expected);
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

}  // namespace
