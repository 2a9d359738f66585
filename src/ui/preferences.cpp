/*
 * Keeps, in a user-scope INI file, the folder where each kind of file was last saved and the
 * window's geometry. A kind with no saved folder, or whose folder is no longer a directory, gets
 * the Documents folder, or the home folder when Documents is empty or not a directory. FileKind
 * turns a dialog's first pattern into the kind that names the folder entry.
 */
#include "ui/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace ui {
namespace {

const char* const kGeometry = "finestra/geometria";

QString FolderKey(const QString& kind) {
  return "cartelle/" + kind;
}

QString DocumentsFolder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir())
    return documents;
  return QDir::homePath();
}

}  // namespace

Preferences::Preferences()
    : settings_(QSettings::IniFormat, QSettings::UserScope, "vaccinazioni", "preferenze") {}

QString Preferences::FolderFor(const QString& kind) const {
  QString folder = settings_.value(FolderKey(kind)).toString();
  if (!folder.isEmpty() && QFileInfo(folder).isDir())
    return folder;
  return DocumentsFolder();
}

void Preferences::RememberFolderOf(const QString& kind, const QString& chosen_file) {
  // Stores the file's folder, not the file: "/home/u/a.pdf" stores "/home/u".
  settings_.setValue(FolderKey(kind), QFileInfo(chosen_file).absolutePath());
}

bool Preferences::RestoreGeometry(QWidget& window) const {
  QByteArray geometry = settings_.value(kGeometry).toByteArray();
  // Empty means never saved; the short circuit then leaves the window untouched.
  return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

void Preferences::SaveGeometry(const QWidget& window) {
  settings_.setValue(kGeometry, window.saveGeometry());
}

QString FileKind(const QString& first_pattern) {
  // "*.xls;*.xlsx" keeps "*.xls", whose extension is "xls"; "*.*" and "*" give "file".
  QString pattern = first_pattern.section(';', 0, 0).trimmed();
  int dot = pattern.lastIndexOf('.');
  QString extension = dot >= 0 ? pattern.mid(dot + 1).toLower() : QString();
  if (extension.isEmpty() || extension.contains('*'))
    return "file";
  return extension;
}

}  // namespace ui
