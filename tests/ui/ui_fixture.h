// The Qt windows on the offscreen platform, against the host server on a
// small database: the Qt desktop installed, a fixed clock, the doctor
// "rossi" (titolare, region "130") proposed by the login dialog, the user's
// preferences in a folder of the test's own, and helpers that play the user
// at a modal dialog.
#ifndef VACCINAZIONI_TESTS_UI_UI_FIXTURE_H_
#define VACCINAZIONI_TESTS_UI_UI_FIXTURE_H_

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "host/host_fixture.h"
#include "support/test_installation.h"
#include "ui/main_window.h"
#include "ui/qt_desktop.h"

namespace ui_test {

inline constexpr const char* kPassword = "segreta";

// Runs `act` on the first modal widget of type W once it is shown (polling
// the event loop that shows it). The act must close the widget.
template <class W>
void OnModal(std::function<void(W*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* modal = qobject_cast<W*>(QApplication::activeModalWidget());
    if (modal == nullptr || !modal->isVisible())
      return;
    poll->stop();
    poll->deleteLater();
    act(modal);
  });
  poll->start();
}

class UiTest : public ::testing::Test {
 protected:
  // Without `with_doctor` the test fills the database itself.
  explicit UiTest(bool with_doctor = true);
  ~UiTest() override;

  // Creates the main window and starts it, logging in through the dialog
  // with `password`. Returns what Start returned; the window is shown when
  // the login succeeded.
  bool start(const std::string& password = kPassword);

  ui::MainWindow& window() { return *window_; }
  TForm1& form() { return window_->form(); }

  // The widget of the main window's control `name`.
  template <class W>
  W* widget(const char* name) {
    W* found = window_->findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Appends a vaccination row to the window's table and redraws.
  void add_vaccination(const std::string& cognome, const std::string& categoria);

  QTemporaryDir preferences_;  // the user's QSettings file
  test_support::TestInstallation installation_;
  host_fixture::HostDatabase db_{host_fixture::database_file(installation_.directory())};
  ui::QtDesktop desktop_;
  std::unique_ptr<ui::MainWindow> window_;
};

}  // namespace ui_test

#endif  // VACCINAZIONI_TESTS_UI_UI_FIXTURE_H_
