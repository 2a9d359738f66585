/*
 * Shows a long command's text, bar and "Annulla" from each TProgress that Draw receives. Draw also
 * records whether the command can be stopped. The button, Escape and the close button call the
 * stop function only when that last state allowed it.
 */
#include "ui/progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace ui {

ProgressDialog::ProgressDialog(QWidget* parent, std::function<void()> stop)
    : QDialog(parent), stop_(std::move(stop)) {
  setObjectName("ProgressDialog");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Not modal: the main window refuses input by itself while a command runs.
  setModal(false);

  text_ = new QLabel(this);
  text_->setObjectName("lbl_progress");
  text_->setTextFormat(Qt::PlainText);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("bar_progress");
  bar_->setTextVisible(false);
  annulla_ = new QPushButton("Annulla", this);
  annulla_->setObjectName("btn_Annulla");
  // Enter does not press "Annulla" and stop the command.
  annulla_->setAutoDefault(false);
  connect(annulla_, &QPushButton::clicked, this, [this] { AskToStop(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(bar_);
  layout->addWidget(annulla_, 0, Qt::AlignRight);
  // Wide enough for the longest line, so that the dialog does not jump as
  // the time left changes.
  setMinimumWidth(text_->fontMetrics().horizontalAdvance("Tempo rimanente: circa 55 minuti") +
                  2 * layout->contentsMargins().left() + 40);
}

void ProgressDialog::Draw(const TProgress& progress) {
  // Kept so that AskToStop obeys the latest state, not the one at construction.
  cancellable_ = progress.Cancellable;
  const QString text = QString::fromStdString(progress.Text);
  if (text_->text() != text)
    text_->setText(text);
  if (bar_->maximum() != progress.Max)
    bar_->setRange(0, progress.Max);  // 0 to 0: busy
  // A busy bar (Max 0) gets no position.
  if (progress.Max > 0 && bar_->value() != progress.Position)
    bar_->setValue(progress.Position);
  // Equal means the visibility differs from what is wanted.
  if (annulla_->isHidden() == progress.Cancellable)
    annulla_->setVisible(progress.Cancellable);
  if (isHidden() == progress.Visible)
    setVisible(progress.Visible);
}

// QDialog::reject is not called, so Escape or the close button never hide the dialog by
// themselves.
void ProgressDialog::reject() {
  AskToStop();
}

void ProgressDialog::AskToStop() {
  // Nothing happens when the command cannot be stopped or no function was given.
  if (cancellable_ && stop_)
    stop_();
}

}  // namespace ui
