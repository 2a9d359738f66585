// The Qt tests draw on the offscreen platform, with one application per
// process. Listing the tests (as CTest's discovery does, also in the
// sanitizer build) makes no application. The user's preferences go to a
// private folder, never to the user's own file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir preferences;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences.path());
  std::unique_ptr<QApplication> application;
  if (!GTEST_FLAG_GET(list_tests))
    application = std::make_unique<QApplication>(argc, argv);
  return RUN_ALL_TESTS();
}
