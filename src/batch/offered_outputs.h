// What the batch mode may be asked for: the three commands, the seven kind
// radios, the seven files, and which file the window offers after which
// command and for which kind.
//
// The window decides what may be written by enabling and showing its
// buttons (form/window_state.h). A batch run refuses, before logging in,
// every file that the window would not offer for the chosen command and
// kind, so that a scheduled job fails at once with a reason instead of
// extracting for minutes and then finding a disabled button:
//
//   file                     command      kinds                          written by
//   --riepilogo              estrai       all but the vitamin-D view     "Riepilogo..."
//   --excel-totali           estrai       influenza, pneumococcal,       "Riepilogo...", after
//                                         zoster (grouped summaries)     its PDF (Yes)
//   --excel                  estrai,      all                            "Salva Excel ..."
//                            estrai-novax
//   --csv                    estrai       influenza (both views)         "Salva [CSV]..."
//   --riepilogo-vaccinabili  vaccinabili  influenza, pneumococcal        "Stampa..."
//   --excel-fasce            vaccinabili  influenza, pneumococcal        "Stampa...", after its PDF
//   --excel-vaccinabili      vaccinabili  influenza (both views),        "Salva Excel..."
//                                         pneumococcal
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
};

struct TOutputRule {
  TOutput output;
  const char* option;            // "--riepilogo"
  const char* what;              // what the file is, in a sentence
  const char* extension;         // added by the command to a name without it; nullptr: none
  unsigned commands;             // one bit per TBatchCommand
  unsigned kinds;                // one bit per TBatchKind
  const char* why_command;       // why the other commands do not offer it
  const char* why_kind;          // why the other kinds do not offer it
  std::optional<TOutput> after;  // the file whose command writes this one too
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

// Why the window does not run `command` for `kind` ("Vaccinabili" is
// offered for influenza and pneumococcal only); "" when it does.
std::string CommandRefusal(TBatchCommand command, TBatchKind kind);

// Why the window would not write `output` after `command` for `kind`, or
// not without the file it comes after among `requested`; "" when it would.
std::string OutputRefusal(TOutput output, TBatchCommand command, TBatchKind kind,
                          const std::set<TOutput>& requested);

// The name the command writes for a chosen path: with the rule's extension
// added when the path does not end in it (in any letter case).
std::string WrittenName(TOutput output, const std::string& path);

}  // namespace batch

#endif  // VACCINAZIONI_BATCH_OFFERED_OUTPUTS_H_
