// "Estrai" and "Vaccinabili" in the Qt window against the same runs through
// TForm1 without Qt, on the demo practice: what the window adds to the work
// of a run. The goal is a window at most 1.1 times the core.
//
// Both forms are logged in as the titolare, each with a server of its own,
// and run the influenza command of the default period in turn, a round of
// each per command: the core with the headless desktop in force, the
// window (on the offscreen platform unless QT_QPA_PLATFORM names another)
// shown and clicked as a user clicks it, with the Qt desktop in force.
// Printed: each round, then the best, median and worst of each side and of
// their ratios, and where the benchmark ran.
//
//   ui_run_bench [--patients N] [--rounds R]   (default 20000 patients, 5 rounds)
//
// Placement is the caller's: run it under `taskset -c 0` to keep the
// program and the servers on one CPU.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/demo_practice.h"
#include "bench/support/timing.h"
#include "platform/desktop.h"
#include "ui/main_window.h"
#include "ui/qt_desktop.h"

namespace {

using bench_support::Clock;
using bench_support::seconds_since;

constexpr double kGoal = 1.1;

struct Command {
  const char* caption;
  const char* button;
  TCommandResult (TForm1::*click)();
  TDataSet TMainWindowState::*table;  // what its grid shows
};

constexpr Command kCommands[] = {
    {"Estrai", "btn_Carica", &TForm1::btn_CaricaClick, &TMainWindowState::ClientDSVaccini},
    {"Vaccinabili", "btn_vaccinabili", &TForm1::btn_vaccinabiliClick,
     &TMainWindowState::PazientiDS},
};

// Fills the login dialog, once it shows, with the titolare's name and password.
void AnswerLogin(const bench_support::TitolareWindow& core) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, &core] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->objectName() != "frmLogin" || !dialog->isVisible())
      return;
    poll->stop();
    poll->deleteLater();
    dialog->findChild<QLineEdit*>("editUtente")->setText(QString::fromStdString(core.login()));
    dialog->findChild<QLineEdit*>("editPassword")->setText(QString::fromStdString(core.password()));
    dialog->findChild<QPushButton*>("btnOK")->click();
  });
  poll->start();
}

void PrintSummary(const char* what, const std::vector<double>& values, const char* unit) {
  std::printf("  %-8s best %.3f%s, median %.3f%s, worst %.3f%s\n", what,
              *std::min_element(values.begin(), values.end()), unit, bench_support::median(values),
              unit, *std::max_element(values.begin(), values.end()), unit);
}

void Run(const bench_support::CommandOptions& options) {
  bench_support::TitolareWindow core(options.patients);
  ui::QtDesktop desktop;
  ui::MainWindow window(&desktop);
  AnswerLogin(core);
  if (!window.Start())
    throw std::runtime_error("the window's login was refused");
  window.show();
  QApplication::processEvents();
  TForm1& shown = window.form();
  if (shown.edt_Dal.Date != core.form().edt_Dal.Date ||
      shown.edt_Al.Date != core.form().edt_Al.Date)
    throw std::runtime_error("the window and the core propose different periods");

  for (const Command& command : kCommands) {
    auto* button = window.findChild<QPushButton*>(command.button);
    // The code lists are read once per program: a first run of each, untimed.
    (core.form().*command.click)();
    button->click();
    std::vector<double> core_seconds, window_seconds, ratios;
    int rows = 0;
    int walked = 0;
    for (int r = 0; r < options.rounds; ++r) {
      // The core with no display: the headless desktop in force.
      platform::Desktop* qt = platform::set_desktop(nullptr);
      auto start = Clock::now();
      const TCommandResult result = (core.form().*command.click)();
      core_seconds.push_back(seconds_since(start));
      platform::set_desktop(qt);
      start = Clock::now();
      button->click();
      window_seconds.push_back(seconds_since(start));
      const TDataSet& core_table = core.form().*command.table;
      const TDataSet& window_table = shown.*command.table;
      if (!result.done() || core_table.RecordCount() != window_table.RecordCount())
        throw std::runtime_error(std::string(command.caption) +
                                 ": the window and the core did not show the same rows");
      rows = core_table.RecordCount();
      walked = result.rows_walked;
      ratios.push_back(window_seconds.back() / core_seconds.back());
      std::printf(
          "\"%s\" round %d: %d rows walked, %d shown, core %.3f s, window %.3f s, "
          "window/core %.2f\n",
          command.caption, r + 1, walked, rows, core_seconds.back(), window_seconds.back(),
          ratios.back());
      std::fflush(stdout);
    }
    std::printf("\"%s\", %d rows walked, %d shown, %d rounds:\n", command.caption, walked, rows,
                options.rounds);
    PrintSummary("core", core_seconds, " s");
    PrintSummary("window", window_seconds, " s");
    PrintSummary("ratio", ratios, "");
    const double median = bench_support::median(ratios);
    std::printf("  window/core median %.2f (goal at most %.1f: %s)\n", median, kGoal,
                median <= kGoal ? "met" : "NOT met");
  }
  bench_support::print_placement("none");
  window.close();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qt_argc = 1;  // the benchmark's options are no Qt options
  QApplication application(qt_argc, argv);
  // The user's preferences stay untouched: a folder of its own, gone at the end.
  QTemporaryDir preferences;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences.path());
  try {
    Run(bench_support::parse_command_options(argc, argv));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ui_run_bench: %s\n", e.what());
    return 1;
  }
}
