/*
 * Implements the desktop port. A process-wide pointer selects the installed Desktop and falls back
 * to a headless one. A depth counter lets WaitCursor objects nest. Helpers derive the buttons of a
 * message box from its kind, and start_detached launches a program without waiting for it.
 */
#include "platform/desktop.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace platform {
namespace {

HeadlessDesktop headless;
// Not owned. set_desktop swaps it and desktop() reads it on every call, so a newly installed
// desktop answers from the next call on.
Desktop* installed = nullptr;
// Counts live WaitCursor objects; only the changes from 0 to 1 and from 1 to 0 reach the desktop.
int wait_cursor_depth = 0;

}  // namespace

std::vector<int> message_box_buttons(unsigned kind) {
  switch (kind & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

int default_button(unsigned kind) {
  const std::vector<int> buttons = message_box_buttons(kind);
  std::size_t index = 0;
  if ((kind & MB_DEFMASK) == MB_DEFBUTTON2)
    index = 1;
  if ((kind & MB_DEFMASK) == MB_DEFBUTTON3)
    index = 2;
  // A default button beyond the set falls back to the first: MB_YESNO | MB_DEFBUTTON3 asks for
  // index 2 of two buttons and answers IDYES.
  return index < buttons.size() ? buttons[index] : buttons.front();
}

Desktop& desktop() {
  return installed != nullptr ? *installed : headless;
}

Desktop* set_desktop(Desktop* desktop) {
  Desktop* previous = installed;
  installed = desktop;
  return previous;
}

int HeadlessDesktop::message_box(const std::string&, const std::string&, unsigned) {
  return 0;
}

std::optional<std::string> HeadlessDesktop::file_dialog(const FileDialogRequest&) {
  return std::nullopt;
}

void HeadlessDesktop::set_wait_cursor(bool) {}

bool HeadlessDesktop::process_events() {
  return false;
}

bool HeadlessDesktop::open_document(const std::string&) {
  return false;
}

WaitCursor::WaitCursor() {
  if (wait_cursor_depth++ == 0)
    desktop().set_wait_cursor(true);
}

WaitCursor::~WaitCursor() {
  if (--wait_cursor_depth == 0)
    desktop().set_wait_cursor(false);
}

bool start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> texts;
  texts.reserve(arguments.size() + 1);
  texts.push_back(program);
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  // argv points into texts, which must stay alive until posix_spawnp returns.
  for (std::string& text : texts)
    argv.push_back(text.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawnp searches PATH for the program; a nonzero result means no child was started.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  // Reap the child when it ends, without making the caller wait for it.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace platform
