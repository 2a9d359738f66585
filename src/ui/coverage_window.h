// The "Copertura vaccinale" window: of the patients the last "Vaccinabili"
// run found eligible for influenza, how many were vaccinated in the period,
// how far each group stands from the practice's targets, and whom to call.
//
// Top to bottom:
//   the campaign and the doctor;
//   "Obiettivi": the minimum and optimal targets, editable; "Applica"
//   checks them (a box says what is wrong), stores them as the practice's
//   host options and redraws everything against them;
//   the coverage table (each category, "Totale", the patients aged 65 or
//   more, each band: eligible, vaccinated, coverage, how many more reach
//   the minimum), the coverage cell coloured by its level, beside a chart
//   of the coverage of each category, of the total and of the over-65s,
//   bars coloured by level under the two target lines;
//   the call list: the patients not vaccinated in the period in call
//   order, then, apart under a heading row, those whose latest record is a
//   refusal, with its date;
//   "Stampa...", "Salva Excel..." (the coverage commands of reports/, on
//   the figures shown) and "Chiudi".
//
// Everything shown is computed from the window state's eligible table when
// the window opens and when the targets change; only the targets are read
// from and written to the host.
#ifndef VACCINAZIONI_UI_COVERAGE_WINDOW_H_
#define VACCINAZIONI_UI_COVERAGE_WINDOW_H_

#include <QDialog>

#include "campaign/coverage.h"
#include "form/command_result.h"

class QChartView;
class QLabel;
class QLineEdit;
class QTableWidget;
class TForm1;
class TMainWindowState;

namespace ui {

class CoverageWindow : public QDialog {
  Q_OBJECT

 public:
  // Reads the practice's targets and computes the figures of `form`'s
  // eligible table.
  explicit CoverageWindow(TForm1& form, QWidget* parent = nullptr);

  // "Applica": the typed targets checked, stored and shown.
  void ApplyTargets();
  // "Stampa..." and "Salva Excel...".
  void Print();
  void SaveWorkbook();

  // The figures shown.
  const coverage::Coverage& figures() const { return figures_; }
  // What "Stampa..." and "Salva Excel..." wrote while the window was open.
  const TCommandResult& written() const { return written_; }

 private:
  QWidget* BuildTargets();
  QWidget* BuildFigures();
  QWidget* BuildCallList();
  QWidget* BuildButtons();

  // Computes the figures against `targets` and redraws the table, the
  // chart and the call list.
  void Show(const coverage::Targets& targets);
  void DrawTable();
  void DrawChart();
  void DrawCallList();
  // Runs one of the coverage commands on the figures shown and keeps what
  // it wrote.
  void RunCommand(TCommandResult (*command)(TMainWindowState&, const coverage::Coverage&));

  TForm1& form_;
  coverage::Coverage figures_;
  TCommandResult written_;

  QLineEdit* minimum_ = nullptr;
  QLineEdit* optimal_ = nullptr;
  QTableWidget* table_ = nullptr;
  QChartView* chart_ = nullptr;
  QLabel* call_summary_ = nullptr;
  QTableWidget* call_list_ = nullptr;
};

// Shows the window modally over `parent` for `form`'s eligible table;
// answers what its commands wrote. A kind without coverage gets a box
// saying why, and no window.
TCommandResult ShowCoverageWindow(TForm1& form, QWidget* parent);

}  // namespace ui

#endif  // VACCINAZIONI_UI_COVERAGE_WINDOW_H_
