#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool InstallItalianTranslations() {
  QLocale italian(QLocale::Italian, QLocale::Italy);
  QLocale::setDefault(italian);
  // Owned by the application, which keeps it installed for its whole life.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(italian, "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace ui
