// The progress dialog of a long command, drawn from the window's TProgress:
// its text ("i di N" with the time left, or "Creazione del PDF…"), a bar
// (busy, with no count, while a PDF is rendered) and "Annulla" when the
// command can be stopped.
//
// It is a window of its own in front of the main window, which stays
// disabled while the command runs: the dialog is the one place that takes
// input then. "Annulla", Escape and the dialog's close button all ask to
// stop the command, through the function given, and only when it offers
// "Annulla"; the command hears it at its next processing of events.
#ifndef VACCINAZIONI_UI_PROGRESS_DIALOG_H_
#define VACCINAZIONI_UI_PROGRESS_DIALOG_H_

#include <QDialog>

#include <functional>

#include "form/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  ProgressDialog(QWidget* parent, std::function<void()> stop);

  // Writes the dialog from the state; a property is written only when it
  // differs, as every redraw of the program does.
  void Draw(const TProgress& progress);

 protected:
  // Escape and the close button.
  void reject() override;

 private:
  void AskToStop();

  std::function<void()> stop_;
  bool cancellable_ = false;
  QLabel* text_;
  QProgressBar* bar_;
  QPushButton* annulla_;
};

}  // namespace ui

#endif  // VACCINAZIONI_UI_PROGRESS_DIALOG_H_
