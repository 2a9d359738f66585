/*
 * Turns a command's kind and result into the status line. An unfinished, failed or cancelled
 * result gets a fixed phrase, or the file list when a cancelled save still wrote files. A finished
 * file command lists its files. A finished run counts the rows it kept, in the singular or plural
 * of its kind.
 */
#include "ui/status_text.h"

namespace ui {
namespace {

// The rows a run kept, in the singular or the plural.
struct RowsText {
  const char* one;
  const char* many;
};

// Any kind other than vaccinations and refusals gets the eligible-patient wording; StatusText
// calls this only for runs, never for kFiles.
RowsText RowsOf(CommandKind kind) {
  switch (kind) {
    case CommandKind::kVaccinations:
      return {"vaccinazione estratta", "vaccinazioni estratte"};
    case CommandKind::kRefusals:
      return {"rifiuto estratto", "rifiuti estratti"};
    default:
      return {"paziente vaccinabile", "pazienti vaccinabili"};
  }
}

std::string FilesText(const TCommandResult& result) {
  std::string text = "Salvato in ";
  for (std::size_t i = 0; i < result.files.size(); ++i)
    text += (i == 0 ? "" : ", ") + result.files[i];
  return text;
}

}  // namespace

std::string StatusText(CommandKind kind, const TCommandResult& result) {
  bool run = kind != CommandKind::kFiles;
  switch (result.outcome) {
    case TCommandOutcome::kIncomplete:
      return run ? "Estrazione interrotta" : "Salvataggio interrotto";
    case TCommandOutcome::kFailed:
      return run ? "Estrazione non riuscita" : "Salvataggio non riuscito";
    case TCommandOutcome::kCancelled:
      // A save answered No may still have written the files before it.
      return result.files.empty() ? "Operazione annullata" : FilesText(result);
    case TCommandOutcome::kDone:
      break;
  }
  if (!run)
    return result.files.empty() ? "Nessun file salvato" : FilesText(result);
  RowsText rows = RowsOf(kind);
  // For example, 1 kept refusal gives "1 rifiuto estratto" and 314 give "314 rifiuti estratti".
  return std::to_string(result.rows_kept) + " " + (result.rows_kept == 1 ? rows.one : rows.many);
}

}  // namespace ui
