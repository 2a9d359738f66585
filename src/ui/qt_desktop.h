// The desktop of the Qt program: message boxes, the file dialog, the wait
// cursor, processing pending events during a command and opening a document
// with the default viewer, all through Qt.
//
// Processing events during a command repaints the windows and delivers
// the user's input; the main window drops what is meant for it (see
// MainWindow::eventFilter), so only the progress dialog's "Annulla" and the
// close button's question reach anything: they ask to stop the command
// (request_stop), which process_events then answers. Before and after
// processing, the windows are redrawn from their state by the function
// given to set_redraw, so that what a command changed is what gets painted.
//
// A command may process events thousands of times a second (once per row
// of a run); redrawing the windows each time would cost more than the run.
// So the windows are redrawn at most every kRedrawInterval, and whenever
// the function given as `must_redraw` says so (the first and the last row
// of a run); the events themselves, and with them a request to stop, are
// processed at every call.
#ifndef VACCINAZIONI_UI_QT_DESKTOP_H_
#define VACCINAZIONI_UI_QT_DESKTOP_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop.h"

namespace ui {

class QtDesktop : public platform::Desktop {
 public:
  // Installs itself as the desktop in force; the previous one comes back
  // when the object ends. A QApplication must exist for its whole life.
  QtDesktop();
  ~QtDesktop() override;
  QtDesktop(const QtDesktop&) = delete;
  QtDesktop& operator=(const QtDesktop&) = delete;

  // An application-modal box with the caption, the buttons and the icon of
  // the kind; answers the pressed button (IDCANCEL when the box was closed
  // without one).
  int message_box(const std::string& text, const std::string& caption, unsigned kind) override;
  // The open or save dialog with the caller's title, directory, filters and
  // proposed name. It adds no extension of its own: the commands add theirs.
  std::optional<std::string> file_dialog(const platform::FileDialogRequest& request) override;
  void set_wait_cursor(bool busy) override;
  // True when request_stop was called since the last call.
  bool process_events() override;
  bool open_document(const std::string& path) override;

  // The user asked to stop the command that runs.
  void request_stop() { stop_requested_ = true; }

  static constexpr std::chrono::milliseconds kRedrawInterval{50};

  // What redraws the windows from their state (nothing when empty), and
  // what tells when a redraw may not wait for the interval (may be empty).
  void set_redraw(std::function<void()> redraw, std::function<bool()> must_redraw = {}) {
    redraw_ = std::move(redraw);
    must_redraw_ = std::move(must_redraw);
  }

  // Grows at each process_events: a caller compares it to learn whether a
  // handler let events be processed (and so left user input queued).
  std::uint64_t events_processed() const { return events_processed_; }

 private:
  using Clock = std::chrono::steady_clock;

  bool RedrawDue() const;
  void Redraw();

  platform::Desktop* previous_;
  std::function<void()> redraw_;
  std::function<bool()> must_redraw_;
  Clock::time_point last_redraw_{};
  bool wait_cursor_ = false;
  bool stop_requested_ = false;
  std::uint64_t events_processed_ = 0;
};

}  // namespace ui

#endif  // VACCINAZIONI_UI_QT_DESKTOP_H_
