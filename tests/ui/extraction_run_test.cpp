// "Estrai" and "Vaccinabili" through the window on a small practice: the
// button's progress caption is painted as the run goes, and a kind click and
// a close request made while it runs change nothing; afterwards the status
// line says what the run did and the keyboard focus is back on the button.
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <regex>
#include <string>
#include <vector>

#include "host/practice.h"
#include "ui/ui_fixture.h"

namespace {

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
};

TEST_F(ExtractionUi, EstraiPaintsItsProgressAndTakesNoInputUntilItEnds) {
  ASSERT_TRUE(start(practice::kPassword));
  window().findChild<QDateEdit*>("edt_Dal")->setDate(QDate(2015, 9, 1));
  window().findChild<QDateEdit*>("edt_Al")->setDate(QDate(2016, 1, 31));
  auto* carica = widget<QPushButton>("btn_Carica");
  auto* pneumococco = widget<QRadioButton>("chk_pneumococco");
  PaintedCaptions painted(carica);
  bool tried = false;
  // Runs at the first processing of events inside the run.
  QTimer::singleShot(0, [&] {
    tried = form().InputLocked;
    QTest::mouseClick(pneumococco, Qt::LeftButton);
    window().close();
  });
  QTest::mouseClick(carica, Qt::LeftButton);

  EXPECT_TRUE(tried);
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
  EXPECT_GT(form().ClientDSVaccini.RecordCount(), 0);
  EXPECT_EQ(widget<QTableView>("GridVaccini")->model()->rowCount(),
            form().ClientDSVaccini.RecordCount());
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
    EXPECT_EQ(QApplication::focusWidget(), button) << c.button;
    // Space presses the button that ran, not "Esci": the window stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(window().isVisible()) << c.button;
    EXPECT_EQ((form().*c.table).TotalRowCount(), rows) << c.button;
  }
}

}  // namespace
