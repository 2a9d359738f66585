// The batch mode's command line, read before any host session or Qt object
// exists: the login name, the window's choices (kind, period, executor or
// titolare, the two check boxes, the cohorts), the command, and the files
// to write with their paths.
//
// CLI11 only splits the words. Every check and every message is ours, in
// Italian, so that neither CLI11's English texts nor its exit codes reach
// the user: a refused command line is exit status 2 with one sentence that
// says why. The files that the window would not offer for the command and
// the kind are refused here too (offered_outputs.h), and so is an option
// the command would not use (a cohort outside the pneumococcal kind, the
// municipality without the regional file), so that a scheduled job never
// runs with a choice silently dropped.
//
// Paths are made absolute against the directory the program started in:
// the commands make the host installation current before they ask for a
// file, and a relative name would land there.
#ifndef VACCINAZIONI_BATCH_BATCH_OPTIONS_H_
#define VACCINAZIONI_BATCH_BATCH_OPTIONS_H_

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/offered_outputs.h"
#include "platform/clock.h"

namespace batch {

// The exit statuses of the batch mode.
enum TExitStatus : int {
  kAllWritten = 0,        // every file written anew (and --help)
  kBadOptions = 2,        // the command line, a choice the host does not offer, a reversed period
  kLoginRefused = 3,      // credentials refused, or not a titolare
  kOutputNotWritten = 4,  // a file was not written (the others were attempted)
  kServerNotStarted = 5,  // the host server could not be started, or not read
  kExtractionIncomplete = 6,  // the extraction did not end: no file written
};

// The radios "Estrai i pazienti vaccinati da me" and "Estrai i miei pazienti vaccinati".
enum class TVaccinatore { kAsAtStartUp, kEsecutore, kTitolare };

struct TBatchOptions {
  std::string utente;         // "" keeps the login dialog's proposal
  std::string file_password;  // absolute; "" reads standard input
  TBatchKind tipo = TBatchKind::kInfluenzale;
  std::optional<platform::TDateTime> dal;  // a day at 0:00; none: as at start-up
  std::optional<platform::TDateTime> al;
  TVaccinatore vaccinatore = TVaccinatore::kAsAtStartUp;
  bool solo_asl = false;
  bool anche_non_in_carico = false;
  std::optional<std::string> coorte1;
  std::optional<std::string> coorte2;
  TBatchCommand comando = TBatchCommand::kEstrai;
  std::map<TOutput, std::string> files;  // absolute paths, as given
  std::string comune;                    // the practice's ISTAT code; "" the stored one
  // The files written even when their command asks, after the file's
  // dialog, whether to write them anyway (--anche-senza-lotto: the regional
  // file with vaccinations without a lot number or an expiry); the others
  // are then not written.
  std::set<TOutput> written_anyway;
};

// What the command line gave: options to run with, or an exit status and
// its text (the help for standard output, a refusal for standard error).
struct TCommandLine {
  std::optional<TBatchOptions> options;
  int status = kAllWritten;
  std::string text;
  bool help = false;
};

// `arguments` without the program's name; "--batch" among them is the
// switch that chose this mode.
TCommandLine ParseBatchCommandLine(const std::vector<std::string>& arguments);

// The Italian text of --help: every option and one example.
std::string HelpText();

// A day as the batch mode takes it, dd/mm/yyyy or yyyy-mm-dd (a day or a
// month of one digit too); nothing for any other text or an invalid date.
std::optional<platform::TDateTime> ParseDay(const std::string& text);

}  // namespace batch

#endif  // VACCINAZIONI_BATCH_BATCH_OPTIONS_H_
