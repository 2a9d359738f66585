/*
 * Shows the save dialogs and Yes/No questions that commands describe with TSaveDialog and
 * TQuestion, and gives the chosen name the dialog's extension.
 */
#include "reports/command_dialogs.h"

#include "foundation/tools.h"
#include "platform/text.h"

namespace reports {

bool IsAskedFor(const TAskedFile& file, TTipoVaccino kind) {
  return file.asked_for == nullptr || file.asked_for(kind);
}

std::optional<std::string> AskFile(const TSaveDialog& dialog, const std::string& proposed) {
  std::string name = proposed;
  // `name` goes in as the proposed name and holds the user's choice afterwards.
  if (!tools::FileDialog("", false, name, dialog.title, "./", dialog.filter))
    return std::nullopt;
  return WrittenName(dialog, name);
}

std::string WrittenName(const TSaveDialog& dialog, const std::string& chosen) {
  // Letter case is ignored here: "tot.XLS" is kept as typed, while "tot" becomes "tot.xls".
  if (text::ends_with_ignoring_ascii_case(chosen, dialog.extension))
    return chosen;
  return chosen + dialog.extension;
}

bool Ask(const TQuestion& question) {
  return tools::confirm(question.text, question.caption, "YesNo");
}

bool Ask(const TQuestion& question, const std::string& before) {
  return tools::confirm(before + "\n\n" + question.text, question.caption, "YesNo");
}

}  // namespace reports
