// What the user prefers, kept between sessions with QSettings (the user's
// own file, ~/.config/vaccinazioni/preferenze.ini; the registry file stays
// read-only): the folder where each kind of file was last saved, and the
// main window's size and position.
//
// A kind of file is named by the extension of the dialog's first filter
// ("pdf", "xls", "csv"). Until a file of a kind has been saved, its dialog
// opens in the user's Documents folder (the home folder when there is
// none): never in the current directory, which may well be the host
// installation.
#ifndef VACCINAZIONI_UI_PREFERENCES_H_
#define VACCINAZIONI_UI_PREFERENCES_H_

#include <QSettings>
#include <QString>

class QWidget;

namespace ui {

class Preferences {
 public:
  Preferences();

  // Where the dialog for a kind of file opens.
  QString FolderFor(const QString& kind) const;
  // Remembers the folder of a file just chosen for a kind.
  void RememberFolderOf(const QString& kind, const QString& chosen_file);

  // The window's size and position as it was last closed; false (and the
  // window untouched) the first time.
  bool RestoreGeometry(QWidget& window) const;
  void SaveGeometry(const QWidget& window);

 private:
  QSettings settings_;
};

// The kind of a file dialog's files: the extension of the first filter's
// first pattern ("File excel|*.xls" gives "xls"), or "file".
QString FileKind(const QString& first_pattern);

}  // namespace ui

#endif  // VACCINAZIONI_UI_PREFERENCES_H_
