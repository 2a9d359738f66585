// The login dialog on screen: caption "Duziviz", a fixed border, centred on
// the screen, the logo on the left, bold labels above the user and password
// edits (the password masked with "*" and holding the focus first), "&OK"
// as the default button, "&Annulla", and the status line.
//
// The texts live in TfrmLogin: "&OK" copies the edits into it and calls
// OKClick, which logs in (its boxes go through the desktop); the dialog
// closes when that succeeds. "&Annulla", Escape and the close button call
// AnnullaClick and close it without OK.
#ifndef VACCINAZIONI_UI_LOGIN_DIALOG_H_
#define VACCINAZIONI_UI_LOGIN_DIALOG_H_

#include <QDialog>

class QLineEdit;
class QPushButton;
class TfrmLogin;

namespace ui {

class LoginDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LoginDialog(TfrmLogin& form, QWidget* parent = nullptr);

  // Closes without OK, through "&Annulla"'s handler.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OKClick();

  TfrmLogin& form_;
  QLineEdit* editUtente_;
  QLineEdit* editPassword_;
  QPushButton* ok_;
};

}  // namespace ui

#endif  // VACCINAZIONI_UI_LOGIN_DIALOG_H_
