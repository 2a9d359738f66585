// What the batch mode may be asked for: the three commands, the seven kind
// radios, the nine files, and which file the window offers after which
// command and for which kind.
//
// The window decides what may be written by enabling and showing its
// buttons (form/window_state.h). A batch run refuses, before logging in,
// every file that the window would not offer for the chosen command and
// kind, so that a scheduled job fails at once with a reason instead of
// extracting for minutes and then finding a disabled button. A file is
// offered when its button is usable once the command's rules are applied
// to a window with the kind's radio clicked, and its command asks for it
// with that kind (window_buttons.h). The second file of a button comes
// only with the first ("--excel-totali" with "--riepilogo"), and neither
// summary is written from the vitamin-D view:
//
//   file                     written by
//   --riepilogo              "Riepilogo..."
//   --excel-totali           "Riepilogo...", after its PDF (Yes)
//   --excel                  "Salva Excel ..."
//   --csv                    "Salva [CSV]..."
//   --riepilogo-vaccinabili  "Stampa..."
//   --excel-fasce            "Stampa...", after its PDF
//   --excel-vaccinabili      "Salva Excel..."
//   --copertura              "Stampa..." of the coverage window, after "Vaccinabili"
//   --da-chiamare            "Salva Excel..." of the coverage window
//
// The coverage window's two files are offered where "Salva Excel..." of the
// eligible view is, for the kinds with coverage (influenza, both views).
//
// The regional file also needs region "130", known only after the login;
// the run checks that before the command starts.
#ifndef VACCINAZIONI_BATCH_OFFERED_OUTPUTS_H_
#define VACCINAZIONI_BATCH_OFFERED_OUTPUTS_H_

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace batch {

enum class TBatchCommand { kEstrai, kEstraiNoVax, kVaccinabili };

// The kind radios of the window, in its order.
enum class TBatchKind {
  kInfluenzale,
  kInfluenzaleVitD,
  kPneumococcica,
  kMeningococcica,
  kAntitetanica,
  kCovid,
  kZoster,
};

// The files, in the order a run writes them (the order of the buttons).
enum class TOutput {
  kRiepilogo,
  kExcelTotali,
  kExcel,
  kCsv,
  kRiepilogoVaccinabili,
  kExcelFasce,
  kExcelVaccinabili,
  kCopertura,
  kDaChiamare,
};

struct TOutputRule {
  TOutput output;
  const char* option;       // "--riepilogo"
  const char* what;         // what the file is, in a sentence
  const char* why_command;  // why the other commands do not offer it
  const char* why_kind;     // why the other kinds do not offer it
};

// Every file, in the order of TOutput.
const std::vector<TOutputRule>& OutputRules();
const TOutputRule& RuleOf(TOutput output);

// The names on the command line ("estrai", "influenzale-vit-d") and back.
const char* CommandName(TBatchCommand command);
const char* KindName(TBatchKind kind);
std::optional<TBatchCommand> CommandNamed(const std::string& name);
std::optional<TBatchKind> KindNamed(const std::string& name);
// Every kind name, joined by ", " (for messages and the help).
std::string KindNames();

// Why the window does not run `command` for `kind`: its button is not
// usable once the kind's radio is clicked ("Vaccinabili" outside influenza
// and pneumococcal); "" when it is.
std::string CommandRefusal(TBatchCommand command, TBatchKind kind);

// Why the window would not write `output` after `command` for `kind`, or
// not without the file it comes after among `requested`; "" when it would.
std::string OutputRefusal(TOutput output, TBatchCommand command, TBatchKind kind,
                          const std::set<TOutput>& requested);

// The name the command writes for a chosen path: with the extension its
// dialog adds when the path does not end in it (in any letter case).
std::string WrittenName(TOutput output, const std::string& path);

}  // namespace batch

#endif  // VACCINAZIONI_BATCH_OFFERED_OUTPUTS_H_
