#include "ui/program.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "platform/program_guard.h"
#include "ui/logo.h"
#include "ui/main_window.h"
#include "ui/qt_desktop.h"
#include "ui/translations.h"

namespace ui {
namespace {

// Watches the first paint of the login dialog and of the main window for the
// start-up benchmark, and plays the user in between.
class StartupWatch : public QObject {
 public:
  explicit StartupWatch(const StartupProbe& probe) : probe_(probe) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint)
      return false;
    if (!login_shown_ && watched->objectName() == "frmLogin") {
      login_shown_ = true;
      probe_.mark("login shown");
      QPointer<QWidget> dialog = static_cast<QWidget*>(watched);
      QTimer::singleShot(0, this, [this, dialog] { PressOK(dialog); });
    } else if (!main_shown_ && watched->objectName() == "Form1") {
      main_shown_ = true;
      probe_.mark("main shown");
      QPointer<QWidget> window = static_cast<QWidget*>(watched);
      QTimer::singleShot(0, this, [window] {
        if (window)
          window->close();
      });
    }
    return false;
  }

 private:
  void PressOK(const QPointer<QWidget>& dialog) {
    if (!dialog)
      return;
    if (probe_.cancel) {
      probe_.mark("annulla");
      dialog->findChild<QPushButton*>("btnAnnulla")->click();
      return;
    }
    dialog->findChild<QLineEdit*>("editPassword")->setText(QString::fromStdString(probe_.password));
    probe_.mark("ok");
    dialog->findChild<QPushButton*>("btnOK")->click();
  }

  const StartupProbe& probe_;
  bool login_shown_ = false;
  bool main_shown_ = false;
};

}  // namespace

int RunProgram(int& argc, char** argv, const StartupProbe* probe) {
  platform::guard_program();
  QApplication application(argc, argv);
  QApplication::setApplicationName("vaccinazioni");
  QApplication::setApplicationVersion(VACCINAZIONI_VERSION);
  // The window system matches the windows to the menu entry by this name.
  QGuiApplication::setDesktopFileName(VACCINAZIONI_APP_ID);
  QApplication::setWindowIcon(QIcon(Logo(64)));
  InstallItalianTranslations();
  QtDesktop desktop;
  if (probe != nullptr) {
    auto* watch = new StartupWatch(*probe);
    watch->setParent(&application);
    application.installEventFilter(watch);
  }
  // Ends before the desktop and the application: its session logs out.
  MainWindow window(&desktop);
  if (!window.Start())
    return 0;
  window.show();
  return QApplication::exec();
}

}  // namespace ui
