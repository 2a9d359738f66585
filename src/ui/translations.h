// Qt's own texts in Italian: the standard buttons ("Sì", "No", "Annulla"),
// the file dialog and the overwrite question, as the program's own texts are.
#ifndef VACCINAZIONI_UI_TRANSLATIONS_H_
#define VACCINAZIONI_UI_TRANSLATIONS_H_

namespace ui {

// Installs Qt's Italian translations (qtbase_it, from Qt's translations
// folder; Debian's qt6-translations-l10n) in the running application and
// makes Italian the default locale (month names of the date pickers).
// False when the translations are not installed: Qt's texts then stay in
// English and the program goes on. A QCoreApplication must exist.
bool InstallItalianTranslations();

}  // namespace ui

#endif  // VACCINAZIONI_UI_TRANSLATIONS_H_
