// The port through which the program talks to the user: message boxes,
// confirmations, the file dialog, the wait cursor, processing pending events
// (and hearing that the user asked to stop the command) and opening a
// document with the default viewer.
//
// The Qt program installs its own Desktop; tests install a ScriptedDesktop
// (scripted_desktop.h). Without either, a headless desktop answers that
// nothing could be shown.
#ifndef VACCINAZIONI_PLATFORM_DESKTOP_H_
#define VACCINAZIONI_PLATFORM_DESKTOP_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Message box kinds: one button set, optionally an icon, a default button and
// the system-modal flag, added together as on Windows.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;

// Codes of the pressed button; 0 means the box could not be shown.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The buttons of a kind, left to right (MB_OK gives {IDOK}).
std::vector<int> message_box_buttons(unsigned kind);

// The button a box of this kind answers when the user just presses Enter.
int default_button(unsigned kind);

// One description and its patterns, as "File pdf" and "*.pdf".
struct FileFilter {
  std::string description;
  std::string pattern;
};

// What the program asks of the file dialog. Texts are UTF-8; an empty title,
// initial directory or default extension means "not given".
struct FileDialogRequest {
  bool open = false;  // the open-file dialog, else the save-file dialog
  std::string file_name;
  std::string title;
  std::string initial_directory;
  std::string default_extension;
  std::vector<FileFilter> filters;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Shows a message box and waits for it. Confirmations are boxes of kind
  // MB_YESNO or MB_OKCANCEL. Returns the pressed button, or 0 when the box
  // could not be shown.
  virtual int message_box(const std::string& text, const std::string& caption, unsigned kind) = 0;

  // Shows the file dialog. Returns the chosen full path, or nothing when the
  // user cancelled or the dialog could not be shown.
  virtual std::optional<std::string> file_dialog(const FileDialogRequest& request) = 0;

  // Shows or hides the wait cursor.
  virtual void set_wait_cursor(bool busy) = 0;

  // Lets the window repaint and handle pending events during a long command.
  // True when the user asked meanwhile to stop the command (the progress
  // dialog's "Annulla", or the window's close button answered Yes); a walk
  // over the host then stops as a lost host stops it. A command that cannot
  // stop goes on regardless: the progress it shows offers no "Annulla".
  virtual bool process_events() = 0;

  // Opens a document with the desktop's default viewer. True when a viewer was started.
  virtual bool open_document(const std::string& path) = 0;
};

// The desktop in force (the headless one until another is installed).
Desktop& desktop();

// Installs a desktop (nullptr puts the headless one back); returns the previous
// one, or nullptr when the headless one was in force. The caller keeps ownership.
Desktop* set_desktop(Desktop* desktop);

// A desktop with no display: boxes and dialogs could not be shown, nothing opens.
class HeadlessDesktop : public Desktop {
 public:
  int message_box(const std::string& text, const std::string& caption, unsigned kind) override;
  std::optional<std::string> file_dialog(const FileDialogRequest& request) override;
  void set_wait_cursor(bool busy) override;
  bool process_events() override;
  bool open_document(const std::string& path) override;
};

// Shows the wait cursor for the life of the object; nested objects keep it on
// until the outermost ends.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Starts `program` with `arguments`, each passed as one argument, with no
// shell in between, and does not wait for it. The child is reaped when it
// ends. True when the program was started. Real desktops open documents with
// start_detached("xdg-open", {path}).
bool start_detached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_DESKTOP_H_
