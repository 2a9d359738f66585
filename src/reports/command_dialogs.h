// What a writing command asks the user: its save dialogs and its questions,
// described once beside the command's header (summary_command.h,
// vaccination_list.h, regional_file.h, eligible_print.h, eligible_list.h).
// The command asks from that description, and the batch mode, which has
// nobody to ask, answers from the same description in the same order, so
// the two cannot drift apart: a command that asked for its files in another
// order would otherwise write a scheduled job's workbook under the path
// given for its PDF.
#ifndef VACCINAZIONI_REPORTS_COMMAND_DIALOGS_H_
#define VACCINAZIONI_REPORTS_COMMAND_DIALOGS_H_

#include <optional>
#include <span>
#include <string>

#include "campaign/vaccine_kinds.h"

namespace reports {

// A save dialog on the initial directory "./": its title, its filter
// ("File pdf|*.pdf"), and the extension the command adds to a chosen name
// that does not end in it in any letter case (a name that does is kept as
// typed). Every save has one: "vv" becomes "vv.pdf", "tot" "tot.xls".
struct TSaveDialog {
  const char* title;
  const char* filter;
  const char* extension;
};

// A question answered Yes or No.
struct TQuestion {
  const char* text;
  const char* caption;
};

// One file a command asks for.
struct TAskedFile {
  TSaveDialog dialog;
  // Asked before the file's dialog, which comes only after Yes. Without a
  // question the dialog always comes, and cancelling it declines the file.
  const TQuestion* question = nullptr;
  // The kinds for which the command asks for the file; nullptr: every kind.
  bool (*asked_for)(TTipoVaccino kind) = nullptr;
  // Asked after the file's dialog, only when the command finds what the
  // user must know before the file is written (its own text, then this
  // question); No writes nothing. Nothing is asked after it, so that an
  // answer given for it in advance and not used is taken by no other.
  const TQuestion* write_anyway = nullptr;
};

// The files a command asks for, in the order of their dialogs.
using TAskedFiles = std::span<const TAskedFile>;

// True when the command asks for `file` with `kind` selected.
bool IsAskedFor(const TAskedFile& file, TTipoVaccino kind);

// Shows the dialog proposing `proposed`; the chosen name as the command
// writes it (WrittenName), or nothing when the user cancelled.
std::optional<std::string> AskFile(const TSaveDialog& dialog, const std::string& proposed);

// The name a command writes for a chosen name: with the dialog's extension
// added unless the name already ends in it, in any letter case.
std::string WrittenName(const TSaveDialog& dialog, const std::string& chosen);

// Asks the question in a system-modal box; true for Yes.
bool Ask(const TQuestion& question);
// The same after a text of the command's own, with a blank line between.
bool Ask(const TQuestion& question, const std::string& before);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_COMMAND_DIALOGS_H_
