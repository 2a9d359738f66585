/*
 * Shows a TfrmDatiAmbulatorio state as a fixed-size Qt dialog. The constructor builds the widgets,
 * records each one under its name in widgets_ so that the state's names (tab order, active
 * control, default button) find them, and wires the signals. Every handler runs through Handle,
 * which calls the state's method and then Refresh, which redraws every widget from the state. The
 * state decides whether OK closes the dialog; Escape and the cancel button both go through reject.
 */
#include "ui/ambulatorio_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "main/frmAmbulatorio.h"
#include "ui/draw.h"

namespace ui {

AmbulatorioDialog::AmbulatorioDialog(TfrmDatiAmbulatorio& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), form_(form) {
  setObjectName("frmDatiAmbulatorio");
  setWindowTitle(QString::fromStdString(form.Caption));

  // The factories parent each widget to the dialog, so Qt deletes them with it; widgets_ only maps
  // names to them.
  auto label = [this](const char* name) {
    auto* widget = new QLabel(this);
    widget->setObjectName(name);
    widgets_[name] = widget;
    return widget;
  };
  auto edit = [this](const char* name) {
    auto* widget = new QLineEdit(this);
    widget->setObjectName(name);
    widgets_[name] = widget;
    return widget;
  };
  auto button = [this](const char* name) {
    auto* widget = new QPushButton(this);
    widget->setObjectName(name);
    widgets_[name] = widget;
    return widget;
  };

  auto* grid = new QGridLayout(this);
  grid->addWidget(label("Label3"), 0, 0);
  grid->addWidget(edit("edt_rampa"), 0, 1);
  grid->addWidget(label("lbl_comune"), 1, 0);
  grid->addWidget(edit("edt_Comune"), 1, 1);
  grid->addWidget(label("Label1"), 2, 0);
  grid->addWidget(edit("edt_comune_istat"), 2, 1);
  // The message line spans both columns below the three label and edit pairs.
  grid->addWidget(edit("edt_eco"), 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* ok = button("Button1");
  QPushButton* annulla = button("Button2");
  buttons->addWidget(ok);
  buttons->addWidget(annulla);
  grid->addLayout(buttons, 4, 0, 1, 2);
  // Each label names its edit (its accessible name); the message line has none.
  for (auto [label_name, edit_name] :
       {std::pair{"Label3", "edt_rampa"}, std::pair{"lbl_comune", "edt_Comune"},
        std::pair{"Label1", "edt_comune_istat"}})
    static_cast<QLabel*>(Widget(label_name))->setBuddy(Widget(edit_name));
  Widget("edt_eco")->setAccessibleName("Messaggio");
  grid->setColumnMinimumWidth(1, 260);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Only the button that the state names becomes the default. Annulla is not auto-default, so
  // Enter never presses it just because it has the focus.
  ok->setDefault(form.DefaultButton == "Button1");
  annulla->setAutoDefault(false);
  // The tab order of the state; Escape presses the cancel button through reject().
  for (std::size_t i = 1; i < form.TabOrder.size(); ++i)
    setTabOrder(Widget(form.TabOrder[i - 1]), Widget(form.TabOrder[i]));

  auto* rampa = static_cast<QLineEdit*>(Widget("edt_rampa"));
  // textEdited is emitted for the user's typing but not for setText, so Refresh writing the edits
  // back does not start this handler again.
  connect(rampa, &QLineEdit::textEdited, this, [this](const QString& text) {
    Handle([this, text] {
      // The state's text is updated before edt_ComuneChange runs, so the state already holds the
      // typed text when that handler is called.
      form_.edt_rampa.Text = text.toStdString();
      form_.edt_ComuneChange();
    });
  });
  connect(ok, &QPushButton::clicked, this, &AmbulatorioDialog::Button1Click);
  connect(annulla, &QPushButton::clicked, this, &AmbulatorioDialog::reject);
  // Draws the initial state before the dialog is shown.
  Refresh();
}

QWidget* AmbulatorioDialog::Widget(const std::string& name) const {
  auto found = widgets_.find(name);
  // An unknown name, an empty one included, gives null; the focus calls test for that.
  return found != widgets_.end() ? found->second : nullptr;
}

void AmbulatorioDialog::Refresh() {
  setWindowTitle(QString::fromStdString(form_.Caption));
  // Labels and buttons go through one Draw overload and the edits through the QLineEdit one, since
  // each needs its own cast.
  for (auto [name, control] :
       {std::pair{"Label3", &form_.Label3}, std::pair{"lbl_comune", &form_.lbl_comune},
        std::pair{"Label1", &form_.Label1}, std::pair{"Button1", &form_.Button1},
        std::pair{"Button2", &form_.Button2}}) {
    Draw(*control, Widget(name));
  }
  for (auto [name, control] :
       {std::pair{"edt_rampa", &form_.edt_rampa}, std::pair{"edt_Comune", &form_.edt_Comune},
        std::pair{"edt_comune_istat", &form_.edt_comune_istat},
        std::pair{"edt_eco", &form_.edt_eco}}) {
    Draw(*control, static_cast<QLineEdit*>(Widget(name)));
  }
}

void AmbulatorioDialog::Handle(const std::function<void()>& handler) {
  handler();
  Refresh();
}

void AmbulatorioDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent fires at every show; activated_ makes FormActivate run only at the first one.
  if (activated_)
    return;
  activated_ = true;
  Handle([this] { form_.FormActivate(); });
  // The focus is set after FormActivate, so it lands on the control the state chose there.
  if (QWidget* focus = Widget(form_.ActiveControl))
    focus->setFocus();
}

void AmbulatorioDialog::Button1Click() {
  bool closed = false;
  // The Refresh inside Handle runs before accept(), so the state's last texts are drawn even when
  // the dialog closes.
  Handle([this, &closed] { closed = form_.Button1Click(); });
  if (closed) {
    accept();
    return;
  }
  // When the state keeps the dialog open, the focus goes to the control the state names.
  if (QWidget* focus = Widget(form_.ActiveControl))
    focus->setFocus();
}

void AmbulatorioDialog::reject() {
  // The state's cancel handler runs before QDialog::reject closes the dialog, for both the button
  // and Escape.
  Handle([this] { form_.Button2Click(); });
  QDialog::reject();
}

bool ShowDatiAmbulatorio(TfrmDatiAmbulatorio& form, QWidget* parent) {
  AmbulatorioDialog dialog(form, parent);
  // exec runs a local event loop until accept or reject, so true comes back only from an OK that
  // the state let close.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace ui
