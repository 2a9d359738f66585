#include "ui/qt_desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <utility>

#include "ui/preferences.h"

namespace ui {
namespace {

struct BoxButton {
  int id;
  QMessageBox::StandardButton button;
};

constexpr BoxButton kBoxButtons[] = {
    {platform::IDOK, QMessageBox::Ok},         {platform::IDCANCEL, QMessageBox::Cancel},
    {platform::IDABORT, QMessageBox::Abort},   {platform::IDRETRY, QMessageBox::Retry},
    {platform::IDIGNORE, QMessageBox::Ignore}, {platform::IDYES, QMessageBox::Yes},
    {platform::IDNO, QMessageBox::No},
};

QMessageBox::StandardButton ButtonOf(int id) {
  for (const BoxButton& b : kBoxButtons) {
    if (b.id == id)
      return b.button;
  }
  return QMessageBox::NoButton;
}

int IdOf(QMessageBox::StandardButton button) {
  for (const BoxButton& b : kBoxButtons) {
    if (b.button == button)
      return b.id;
  }
  return platform::IDCANCEL;
}

QMessageBox::Icon IconOf(unsigned kind) {
  switch (kind & platform::MB_ICONMASK) {
    case platform::MB_ICONERROR:
      return QMessageBox::Critical;
    case platform::MB_ICONQUESTION:
      return QMessageBox::Question;
    case platform::MB_ICONWARNING:
      return QMessageBox::Warning;
    case platform::MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The window a dialog belongs to: the modal dialog in front, else the active window.
QWidget* OwnerWindow() {
  QWidget* owner = QApplication::activeModalWidget();
  return owner != nullptr ? owner : QApplication::activeWindow();
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// "File excel" and "*.xls;*.xlsx" as Qt writes a filter: "File excel (*.xls *.xlsx)".
QString NameFilter(const platform::FileFilter& filter) {
  QString patterns = Q(filter.pattern);
  patterns.replace(';', ' ');
  return Q(filter.description) + " (" + patterns + ")";
}

}  // namespace

QtDesktop::QtDesktop() : previous_(platform::set_desktop(this)) {}

QtDesktop::~QtDesktop() {
  set_wait_cursor(false);
  platform::set_desktop(previous_);
}

int QtDesktop::message_box(const std::string& text, const std::string& caption, unsigned kind) {
  // The box stands over the windows as the command left them: a progress
  // dialog that its run has just hidden is gone.
  Redraw();
  QMessageBox box(IconOf(kind), Q(caption), Q(text), QMessageBox::NoButton, OwnerWindow());
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  for (int id : platform::message_box_buttons(kind))
    box.addButton(ButtonOf(id));
  box.setDefaultButton(ButtonOf(platform::default_button(kind)));
  // The hourglass of a command must not hide the arrow the box needs.
  bool busy = wait_cursor_;
  set_wait_cursor(false);
  box.exec();
  set_wait_cursor(busy);
  return IdOf(box.standardButton(box.clickedButton()));
}

std::optional<std::string> QtDesktop::file_dialog(const platform::FileDialogRequest& request) {
  // It opens where the user last saved a file of its kind, whatever folder
  // the command proposes: the commands propose the current directory.
  Preferences preferences;
  QString kind = FileKind(request.filters.empty() ? QString() : Q(request.filters[0].pattern));
  QFileDialog dialog(OwnerWindow(), Q(request.title), preferences.FolderFor(kind));
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const platform::FileFilter& filter : request.filters)
    filters << NameFilter(filter);
  if (!filters.isEmpty())
    dialog.setNameFilters(filters);
  // No default suffix, whatever request.default_extension holds: the commands
  // add the extension themselves where they want one.
  if (!request.file_name.empty())
    dialog.selectFile(QFileInfo(Q(request.file_name)).fileName());
  bool busy = wait_cursor_;
  set_wait_cursor(false);
  bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  set_wait_cursor(busy);
  if (!chosen)
    return std::nullopt;
  QString file = dialog.selectedFiles().constFirst();
  if (!request.open)
    preferences.RememberFolderOf(kind, file);
  return file.toStdString();
}

void QtDesktop::set_wait_cursor(bool busy) {
  if (busy == wait_cursor_)
    return;
  wait_cursor_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

bool QtDesktop::process_events() {
  ++events_processed_;
  // Drawn first, so that this round of events paints what the command has
  // just changed (the progress caption of the row).
  const bool due = RedrawDue();
  if (due)
    Redraw();
  // User input included: the progress dialog's "Annulla" must get through.
  QCoreApplication::processEvents();
  if (due)
    Redraw();
  return std::exchange(stop_requested_, false);
}

bool QtDesktop::RedrawDue() const {
  if (!redraw_)
    return false;
  return Clock::now() - last_redraw_ >= kRedrawInterval || (must_redraw_ && must_redraw_());
}

void QtDesktop::Redraw() {
  if (!redraw_)
    return;
  redraw_();
  last_redraw_ = Clock::now();
}

bool QtDesktop::open_document(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

}  // namespace ui
