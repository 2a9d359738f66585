// "Salva [CSV]..." (btn_save_csv): the influenza vaccinations of
// ClientDSVaccini as the file uploaded to the regional vaccination registry
// of region "130".
//
// The file, in Windows-1252, every line ended by CR LF: a header line of the
// 29 column names, then one line per vaccination of the run in the table's
// order, 29 values joined by ";". Every row of the run goes out whatever the
// view: the vitamin-D view shows part of the campaign, and the registry
// needs all of it. Values are written as they are, except that a ";", a
// quote and every character below 0x20 inside one are written as a blank,
// so that a reader that splits at ";" or honours quotes always finds 29
// fields on a line.
//
// Who gave each dose: the operator columns name the professional whose
// fiscal code the row holds (CodiceFiscalePrescrittore), with his names as
// the host knows them; the doctor's columns always name the doctor. A row
// with no professional, or with the doctor's own fiscal code, names the
// doctor. A dose given by someone who is not a user of the host (a doctor
// of the health authority, a vaccination centre) is left out, because those
// bodies report their own doses, and a box says how many and whose.
//
// What it needs: the doctor (FUser: regional code, fiscal code, names, Asl),
// the region, the period's start (the proposed name CF_<yyyy>.csv), the
// session for the vaccines' regional codes and the professionals, and the
// practice's municipality, asked with the practice-location dialog each time
// the command runs.
//
// What it asks, in order (kRegionalFiles): the practice-location dialog, the
// file's dialog ("Report", ".csv" added to a name without it); then, when rows
// to be written lack a lot number or an expiry, a box that lists them
// (patient, date, vaccine; the first ten and the count), says to complete
// them in the host's vaccination record and asks whether to write anyway
// (kSaveWithoutLot). It ends with "Salvato in " and the file, captioned
// "export vaccinazioni".
//
// What a failure leaves: a table of refusals (after "Estrai NO VAX") and the
// rows of a run that stopped part way are refused with a box before anything
// is asked. A dialog cancelled, or No to the question, writes nothing. A
// target that cannot be replaced (a directory, or a file in a directory that
// cannot be written) shows "Non riesco a scrivere su " and the name,
// captioned "Errore"; so does a host that does not say who gave the doses
// (kOperatorsUnknown). The file is written beside the target and replaces
// it only when complete: a failure while writing leaves the target as it
// was and shows the recorded error text ("Errore in salva file csv
// (<name>)"), captioned "Errore".
#ifndef VACCINAZIONI_REPORTS_REGIONAL_FILE_H_
#define VACCINAZIONI_REPORTS_REGIONAL_FILE_H_

#include <functional>
#include <optional>
#include <string>

#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"
#include "reports/workbook_export.h"

namespace reports {

// The question after the list of the rows without a lot number or an
// expiry; Yes writes the file anyway.
inline constexpr TQuestion kSaveWithoutLot = {"Salvare comunque il file?", kExportCaption};

// What "Salva [CSV]..." asks after the practice-location dialog: the file,
// and whether to write it anyway when rows lack a lot or an expiry.
inline constexpr TAskedFile kRegionalFiles[] = {
    {{"Report", "File csv|*.csv", ".csv"}, nullptr, nullptr, &kSaveWithoutLot},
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

// The box that refuses the rows of a run that stopped part way.
inline constexpr const char* kIncompleteRunNotUploaded =
    "L'ultima estrazione si è interrotta: la tabella contiene solo una parte della campagna, "
    "che non va inviata al registro regionale.\nRipetere l'estrazione e poi salvare il file.";

// The box shown when the host does not answer who gave the doses.
inline constexpr const char* kOperatorsUnknown =
    "Non riesco a leggere da Zorvane chi ha eseguito le vaccinazioni: il file regionale non è "
    "stato scritto.\nRiprovare.";

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_REGIONAL_FILE_H_
