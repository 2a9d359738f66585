// The main window on screen ("Vaccinazioni"): one widget per control of
// TForm1, drawn from its state, with the user's actions forwarded to its
// handlers.
//
// After a click the keyboard focus is back on the clicked control (a
// command disables its button while it runs, and Qt moves the focus on),
// and the status line at the bottom says what the command returned. The
// window's minimum size is what its layout needs, never less than the
// designed 850 x 350; hidden boxes (the cohorts) take no room. Its size and
// position are the user's preferences (ui/preferences.h), restored at the
// start and kept at the close.
//
// Binding (one place each):
//   Build    makes the widgets, each named after its control, and lays them
//            out: the logo at the top left, the period, the kind group
//            "Tipo", the executor panel, the check boxes and "Coorti" on
//            the left; the command buttons anchored to the top right; the
//            two grids stacked in the lower part, following the window's size.
//            It records each widget with its control, and with the handler
//            that the widget's signal runs, beside the control's name.
//   Connect  connects the recorded widgets' signals: each calls Handle with
//            its handler, directly, so that a command started by a click
//            runs to its end inside that click.
//   Refresh  writes every widget from the state. It runs after each
//            handler, and while a command runs around the processing of
//            events it asks for, at most about 20 times a second (the Qt
//            desktop decides when), so that a run of many rows is never
//            slowed by its window.
//
// While a command runs (TForm1::InputLocked) the window is still: it is
// drawn disabled as a whole and repaints, but clicks and keys are dropped,
// also those that were left queued when the command ends. The command's
// progress dialog (TForm1::Progress) stands in front; its "Annulla" asks the
// command to stop, and so does the close button once the user confirms.
// A command that offers no "Annulla" (a PDF render) ignores the close button.
#ifndef VACCINAZIONI_UI_MAIN_WINDOW_H_
#define VACCINAZIONI_UI_MAIN_WINDOW_H_

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "main/frmMain.h"

class QAbstractButton;
class QDateEdit;
class QLineEdit;
class QStatusBar;
class QTableView;

namespace ui {

class ProgressDialog;
class QtDesktop;
class TableModel;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // `desktop` (may be null) redraws this window when a command processes events.
  explicit MainWindow(QtDesktop* desktop, QWidget* parent = nullptr);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Start-up with the login dialog. False when the login was cancelled: the
  // program ends without showing the window.
  bool Start();

  TForm1& form() { return *form_; }

  // Runs one handler of the state, then drops the user input left queued
  // while it ran, redraws every widget and closes the window when "Esci"
  // asked for it. An error that escapes the handler is shown in a box with
  // its text: it must not cross Qt's event loop.
  void Handle(const std::function<void()>& handler);

  // Writes every widget from the state.
  void Refresh();
  // How many times Refresh ran: a run redraws the window now and then, not per row.
  std::uint64_t refreshes() const { return refreshes_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Grid {
    TGrid* grid;
    QTableView* view;
    TableModel* model;
  };
  // A button, radio or check box and what a click on it does, told whether
  // the click left it checked.
  struct Click {
    QAbstractButton* widget;
    std::function<void(bool checked)> handler;
  };
  // An edit and the handler that runs after its typed text is stored.
  struct Edit {
    TEdit* control;
    QLineEdit* widget;
    void (TForm1::*changed)();
  };

  void Build();
  QWidget* BuildHeader();
  QWidget* BuildChoices();
  QWidget* BuildButtons();
  QWidget* BuildGrids();
  QTableView* BuildGrid(TGrid& grid, TDataSet& table, const char* name);
  void Connect();
  void DrawGrid(const Grid& grid);
  // The status line says what the command of `button` did.
  QWidget* BuildStatusBar();
  void ShowResult(const char* button, const std::optional<TCommandResult>& result);
  void ReturnFocus(QAbstractButton* clicked);
  void FitCohortHint();
  void FitMinimumToContents();

  // Makes a widget for a control, named after it, and remembers the pair.
  template <class Widget>
  Widget* Make(TControl& control, const char* name);
  QAbstractButton* MakeCheck(TCheckBox& control, QAbstractButton* widget, const char* name);
  // A check box that only holds what the commands read: a click stores it.
  QAbstractButton* MakeOption(TCheckBox& control, const char* name);
  QLineEdit* MakeEdit(TEdit& control, const char* name, void (TForm1::*changed)());
  QDateEdit* MakeDate(TDatePicker& control, const char* name);
  // Records that a click on `widget` runs `handler`.
  void OnClick(QAbstractButton* widget, std::function<void(bool checked)> handler);

  bool InputLocked() const { return form_->InputLocked || dropping_input_; }
  void DropQueuedInput();

  // A running command: the window disabled, its progress dialog drawn.
  void DrawRun();
  // The close button during a command: asks whether to stop it, when it can stop.
  void AskToStopRun();

  QtDesktop* desktop_;
  std::unique_ptr<TForm1> form_;
  bool dropping_input_ = false;
  ProgressDialog* progress_ = nullptr;  // made at the first command that shows progress
  bool asking_to_stop_ = false;
  std::uint64_t refreshes_ = 0;

  std::vector<std::pair<TControl*, QWidget*>> controls_;
  std::vector<std::pair<TCheckBox*, QAbstractButton*>> checks_;
  std::vector<Edit> edits_;
  std::vector<std::pair<TDatePicker*, QDateEdit*>> dates_;
  std::vector<Grid> grids_;
  std::vector<Click> clicks_;
  QStatusBar* status_ = nullptr;
};

}  // namespace ui

#endif  // VACCINAZIONI_UI_MAIN_WINDOW_H_
