/*
 * Shows the login form over TfrmLogin's state. The edits start from the state's user and password,
 * the password masked with the form's own character through a proxy style. OKClick copies both
 * texts into the state and calls its OKClick, which decides whether the dialog is accepted.
 * Annulla, Escape and the close button all go through reject, which calls AnnullaClick before
 * closing. When shown, the dialog is centred on the primary screen and the password edit takes the
 * focus.
 */
#include "ui/login_dialog.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "platform/secret_text.h"
#include "session/formLogin.h"
#include "ui/logo.h"

namespace ui {
namespace {

// Masks a password with the login's own character instead of the style's dot.
class PasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* result) const override {
    // Only the password-character hint is changed; every other hint goes to the base style.
    if (hint == SH_LineEdit_PasswordCharacter)
      return TfrmLogin::kPasswordChar;
    return QProxyStyle::styleHint(hint, option, widget, result);
  }
};

// A bold label naming `buddy`, which takes it as its accessible name.
QLabel* BoldLabel(const char* text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setBuddy(buddy);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

LoginDialog::LoginDialog(TfrmLogin& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), form_(form) {
  setObjectName("frmLogin");
  setWindowTitle(QString::fromUtf8(TfrmLogin::kCaption));

  auto* logo = new LogoView(72, this);
  logo->setObjectName("Image1");

  editUtente_ = new QLineEdit(QString::fromStdString(form.editUtente), this);
  editUtente_->setObjectName("editUtente");
  editPassword_ = new QLineEdit(QString::fromStdString(form.editPassword), this);
  editPassword_->setObjectName("editPassword");
  editPassword_->setEchoMode(QLineEdit::Password);
  // The style is set on the password edit alone and parented to the dialog, since setStyle does
  // not take ownership of it.
  auto* password_style = new PasswordStyle;
  password_style->setParent(this);
  editPassword_->setStyle(password_style);

  ok_ = new QPushButton(QString::fromUtf8(TfrmLogin::kButtonOK), this);
  ok_->setObjectName("btnOK");
  // As default button, OK is clicked by Enter in either edit.
  ok_->setDefault(true);
  auto* annulla = new QPushButton(QString::fromUtf8(TfrmLogin::kButtonAnnulla), this);
  annulla->setObjectName("btnAnnulla");
  annulla->setAutoDefault(false);

  auto* fields = new QGridLayout;
  fields->addWidget(logo, 0, 0, 4, 1, Qt::AlignTop);
  fields->addWidget(BoldLabel(TfrmLogin::kLabelUtente, editUtente_, this), 0, 1);
  fields->addWidget(editUtente_, 1, 1);
  fields->addWidget(BoldLabel(TfrmLogin::kLabelPassword, editPassword_, this), 2, 1);
  fields->addWidget(editPassword_, 3, 1);
  fields->setColumnMinimumWidth(1, 220);
  fields->setHorizontalSpacing(16);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(annulla);
  buttons->addStretch();
  fields->addLayout(buttons, 0, 2, 4, 1);

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  status->setSizeGripEnabled(false);
  status->addWidget(new QLabel(QString::fromUtf8(TfrmLogin::kStatusText), status), 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* body = new QWidget(this);
  fields->setContentsMargins(12, 12, 12, 12);
  body->setLayout(fields);
  layout->addWidget(body);
  layout->addWidget(status);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // the fixed border

  // The tab order: the edits, then the buttons.
  setTabOrder(editUtente_, editPassword_);
  setTabOrder(editPassword_, ok_);
  setTabOrder(ok_, annulla);

  connect(ok_, &QPushButton::clicked, this, &LoginDialog::OKClick);
  connect(annulla, &QPushButton::clicked, this, &LoginDialog::reject);
}

void LoginDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Without a primary screen the dialog keeps the position Qt gave it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // The focus goes to the password, although the user edit is first in the tab order.
  editPassword_->setFocus();
}

// The password goes from the edit to the dialog's state without a copy
// left behind; once the session has it, the edit is emptied.
void LoginDialog::OKClick() {
  form_.editUtente = editUtente_->text().toStdString();
  QByteArray password = editPassword_->text().toUtf8();
  platform::wipe(form_.editPassword);  // an earlier attempt's
  form_.editPassword.assign(password.constData(), static_cast<std::size_t>(password.size()));
  // The temporary UTF-8 bytes are zeroed once copied into the state.
  password.fill('\0');
  // The dialog closes only when the state's OKClick accepts the credentials.
  if (form_.OKClick()) {
    editPassword_->clear();
    accept();
    return;
  }
  // Refused: the next password typed replaces the old one, not appended to it.
  editPassword_->setFocus();
  editPassword_->selectAll();
}

void LoginDialog::reject() {
  // AnnullaClick runs before the dialog closes, for Annulla, Escape and the close button alike.
  form_.AnnullaClick();
  QDialog::reject();
}

}  // namespace ui
