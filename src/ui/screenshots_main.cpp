// vaccinazioni-screenshots DIR PASSWORD: writes pictures of every window into
// DIR, logged in as the user the login dialog proposes. Without a platform
// named in QT_QPA_PLATFORM it draws offscreen.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "ui/qt_desktop.h"
#include "ui/screenshots.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIRECTORY PASSWORD\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string directory = argv[1];
  std::string password = argv[2];
  // The user's preferences stay untouched: a folder of its own, gone at the end.
  QTemporaryDir preferences;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences.path());
  QApplication application(argc, argv);
  ui::InstallItalianTranslations();
  ui::QtDesktop desktop;
  try {
    for (const std::string& file : ui::WriteScreenshots(desktop, directory, password))
      std::printf("%s/%s\n", directory.c_str(), file.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vaccinazioni-screenshots: %s\n", e.what());
    return 1;
  }
  return 0;
}
