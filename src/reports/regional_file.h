// "Salva [CSV]..." (btn_save_csv): the influenza vaccinations of
// ClientDSVaccini as the file uploaded to the regional vaccination registry
// of region "130".
//
// The file, in Windows-1252, every line ended by CR LF: a header line of the
// 29 column names, then one line per row the table shows (the vitamin-D view
// applies), in the table's order, 29 values joined by ";". Values are
// written as they are, except that a ";", CR or LF inside one is written as
// a blank, so that it can never shift the columns after it.
//
// What it needs: the doctor (FUser: regional code, fiscal code, names, Asl),
// the region, the period's start (the proposed name CF_<yyyy>.csv), the
// session for the vaccines' regional codes, and the practice's municipality,
// asked with the practice-location dialog each time the command runs,
// before the file's dialog (kRegionalFiles: "Report", ".csv" added to a
// name without it).
//
// What a failure leaves: a table of refusals (after "Estrai NO VAX") is
// refused with a box before anything is asked. A dialog cancelled writes
// nothing. A target that cannot be replaced (a directory, or a file in a
// directory that cannot be written) shows "Non riesco a scrivere su " and
// the name, captioned "Errore". The file is written beside the target and
// replaces it only when complete: a failure while writing leaves the target
// as it was and shows the recorded error text ("Errore in salva file csv
// (<name>)"), captioned "Errore".
#ifndef VACCINAZIONI_REPORTS_REGIONAL_FILE_H_
#define VACCINAZIONI_REPORTS_REGIONAL_FILE_H_

#include <functional>
#include <optional>
#include <string>

#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"

namespace reports {

// What "Salva [CSV]..." asks after the practice-location dialog: the file.
inline constexpr TAskedFile kRegionalFiles[] = {
    {{"Report", "File csv|*.csv", ".csv"}},
};

// The municipality of the practice, as the practice-location dialog gives it.
struct TPracticePlace {
  std::string CodiceIstatComune;
  std::string NomeComune;
};

// Runs the practice-location dialog; nothing unless it ended with OK.
using TPracticePlaceQuery = std::function<std::optional<TPracticePlace>()>;

// btn_save_csvClick.
TCommandResult SaveRegionalFile(TMainWindowState& w, const TPracticePlaceQuery& ask_place);

// The box that refuses a table of refusals.
inline constexpr const char* kRefusalsNotUploaded =
    "La tabella contiene i rifiuti estratti con \"Estrai NO VAX\", non le vaccinazioni "
    "eseguite: il file regionale si salva dopo \"Estrai\".";

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_REGIONAL_FILE_H_
