// The practice-location dialog on screen ("Dati Ambulatorio"), drawn from
// TfrmDatiAmbulatorio: the search edit first in the tab order, the name and
// ISTAT code of the municipality found, the message line, "OK" as the
// default button and "Annulla" as the cancel one (also Escape).
//
// Each change of the search text is stored in edt_rampa and runs
// edt_ComuneChange; every handler is followed by a redraw from the state.
// The dialog fills itself from the stored option when first shown
// (FormActivate).
#ifndef VACCINAZIONI_UI_AMBULATORIO_DIALOG_H_
#define VACCINAZIONI_UI_AMBULATORIO_DIALOG_H_

#include <QDialog>

#include <functional>
#include <map>
#include <string>

class QLineEdit;
class QPushButton;
class TfrmDatiAmbulatorio;

namespace ui {

class AmbulatorioDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AmbulatorioDialog(TfrmDatiAmbulatorio& form, QWidget* parent = nullptr);

  // Closes without a result, through "Annulla"'s handler.
  void reject() override;

  // Writes every widget from the dialog's state.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Handle(const std::function<void()>& handler);
  // The widget of a control, by the control's name; null for an unknown name.
  QWidget* Widget(const std::string& name) const;
  void Button1Click();

  TfrmDatiAmbulatorio& form_;
  bool activated_ = false;
  std::map<std::string, QWidget*> widgets_;  // by control name
};

// Shows the dialog modally over `parent`; true when it ended with OK.
bool ShowDatiAmbulatorio(TfrmDatiAmbulatorio& form, QWidget* parent);

}  // namespace ui

#endif  // VACCINAZIONI_UI_AMBULATORIO_DIALOG_H_
