/*
 * Decides, before any login, which commands and files the window would offer for a command and
 * kind. It answers each question with a throwaway window from WindowFor: the kind's radio is
 * clicked, and a button counts when it is Visible and Enabled. The name tables and kRules are read
 * by enum value, so their order must follow TBatchCommand, TBatchKind and TOutput. OutputRefusal
 * asks three things in turn: whether any kind offers the file after the command, whether the
 * chosen kind does, and whether a button's later file comes with its first. Each refusal quotes
 * the matching sentence of kRules.
 */
#include "batch/offered_outputs.h"

#include <iterator>
#include <memory>

#include "batch/window_buttons.h"

namespace batch {
namespace {

// Indexed by TBatchCommand in CommandName and CommandNamed; reordering an entry would map a name
// to another command.
constexpr const char* kCommandNames[] = {"estrai", "estrai-novax", "vaccinabili"};
constexpr const char* kKindNames[] = {
    "influenzale", "influenzale-vit-d", "pneumococcica", "meningococcica", "antitetanica", "covid",
    "zoster",
};
// Seven, taken from the table so loops over kinds follow it; the casts to TBatchKind rely on the
// enum having the same count and order.
constexpr int kKinds = static_cast<int>(std::size(kKindNames));

// RuleOf reads this by TOutput value, so the entries stay in TOutput order; why_command and
// why_kind are spliced after ": " in OutputRefusal.
const std::vector<TOutputRule> kRules = {
    {TOutput::kRiepilogo, "--riepilogo", "il riepilogo PDF di \"Riepilogo...\"",
     "la finestra abilita \"Riepilogo...\" solo dopo \"Estrai\" (dopo \"Estrai NO VAX\" la "
     "tabella contiene rifiuti)",
     "nella vista \"Influenzale e Vit. D\" la finestra disabilita \"Riepilogo...\""},
    {TOutput::kExcelTotali, "--excel-totali",
     "la cartella Excel dei totali per categoria e fascia di \"Riepilogo...\"",
     "la scrive \"Riepilogo...\", che la finestra abilita solo dopo \"Estrai\"",
     "\"Riepilogo...\" la propone solo per i riepiloghi per categoria e fascia (influenzale, "
     "pneumococcica, zoster), e non nella vista \"Influenzale e Vit. D\""},
    {TOutput::kExcel, "--excel", "la cartella Excel di \"Salva Excel ...\"",
     "\"Salva Excel ...\" salva le vaccinazioni di \"Estrai\" o i rifiuti di \"Estrai NO VAX\"",
     ""},
    {TOutput::kCsv, "--csv", "il file regionale di \"Salva [CSV]...\"",
     "il file regionale porta le vaccinazioni eseguite: la finestra lo offre dopo \"Estrai\", "
     "mai dopo \"Estrai NO VAX\"",
     "il file regionale è delle sole vaccinazioni influenzali"},
    {TOutput::kRiepilogoVaccinabili, "--riepilogo-vaccinabili",
     "il riepilogo PDF per fasce di \"Stampa...\"",
     "\"Stampa...\" riassume i pazienti trovati da \"Vaccinabili\"",
     "nella vista \"Influenzale e Vit. D\" la finestra nasconde \"Stampa...\""},
    {TOutput::kExcelFasce, "--excel-fasce", "la cartella Excel per fasce di \"Stampa...\"",
     "la scrive \"Stampa...\", che riassume i pazienti trovati da \"Vaccinabili\"",
     "la scrive \"Stampa...\", che la finestra nasconde nella vista \"Influenzale e Vit. D\""},
    {TOutput::kExcelVaccinabili, "--excel-vaccinabili",
     "la cartella Excel dei pazienti di \"Salva Excel...\"",
     "\"Salva Excel...\" dei pazienti salva quelli trovati da \"Vaccinabili\"", ""},
    {TOutput::kCopertura, "--copertura",
     "il PDF della copertura vaccinale e dei pazienti da chiamare",
     "la copertura si calcola sui pazienti trovati da \"Vaccinabili\"",
     "la copertura si calcola solo per l'influenza: il vaccino pneumococcico si somministra "
     "una volta sola, e una dose data prima del periodo non risulta tra i vaccinati"},
    {TOutput::kDaChiamare, "--da-chiamare",
     "la cartella Excel della copertura vaccinale e dei pazienti da chiamare",
     "la copertura si calcola sui pazienti trovati da \"Vaccinabili\"",
     "la copertura si calcola solo per l'influenza: il vaccino pneumococcico si somministra "
     "una volta sola, e una dose data prima del periodo non risulta tra i vaccinati"},
};

// The window offers the command's button with the kind's radio clicked.
bool CommandOffered(TBatchCommand command, TBatchKind kind) {
  // A fresh window on each call, so one kind's clicks never carry over into another kind's answer.
  const std::unique_ptr<TForm1> window = WindowFor(kind);
  return Usable((*window).*CommandButtonOf(command).button);
}

// The window offers the file after the command for the kind: its button is
// usable once the command's rules are applied, the command asks for it with
// the kind, and it is no summary of the vitamin-D view.
bool Offered(TOutput output, TBatchCommand command, TBatchKind kind) {
  const std::unique_ptr<TForm1> window = WindowFor(kind);
  const TCommandButton& command_button = CommandButtonOf(command);
  // The command itself must be offered first, because its rules are then applied to this same
  // window, as pressing it would, to enable the file buttons.
  if (!Usable((*window).*command_button.button))
    return false;
  command_button.rules(*window);
  const TButtonFile file = FileOf(output);
  // Three tests: the file's button is usable; a button not marked for the vitamin-D view fails
  // while FFiltroVitD is set; and the command asks for this file with the window's FTipoVaccino.
  return Usable((*window).*file.button.button) &&
         (file.button.in_vitamin_d_view || !window->FFiltroVitD) &&
         reports::IsAskedFor(file.asked(), window->FTipoVaccino);
}

bool OfferedForSomeKind(TOutput output, TBatchCommand command) {
  // Builds up to seven windows and stops at the first kind that offers the file.
  for (int k = 0; k < kKinds; ++k) {
    if (Offered(output, command, static_cast<TBatchKind>(k)))
      return true;
  }
  return false;
}

// "a", "a e b", "a, b e c".
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 adds ", " and i = 2, the last, adds " e ", giving "a, b e c"; a
    // single name gets no separator.
    if (i > 0)
      text += i + 1 == names.size() ? " e " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

const std::vector<TOutputRule>& OutputRules() {
  return kRules;
}

const TOutputRule& RuleOf(TOutput output) {
  // Direct index: kRules holds one entry per TOutput, in enum order.
  return kRules[static_cast<std::size_t>(output)];
}

const char* CommandName(TBatchCommand command) {
  return kCommandNames[static_cast<std::size_t>(command)];
}

const char* KindName(TBatchKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

std::optional<TBatchCommand> CommandNamed(const std::string& name) {
  // Exact, case-sensitive match; any other spelling, an empty name included, gives nullopt.
  for (std::size_t i = 0; i < std::size(kCommandNames); ++i) {
    if (name == kCommandNames[i])
      return static_cast<TBatchCommand>(i);
  }
  return std::nullopt;
}

std::optional<TBatchKind> KindNamed(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kKindNames); ++i) {
    if (name == kKindNames[i])
      return static_cast<TBatchKind>(i);
  }
  return std::nullopt;
}

std::string KindNames() {
  std::string names;
  // Gives "influenzale, influenzale-vit-d, …, zoster" in enum order, with no separator before the
  // first name.
  for (const char* name : kKindNames)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

std::string CommandRefusal(TBatchCommand command, TBatchKind kind) {
  if (CommandOffered(command, kind))
    return "";
  std::vector<std::string> offered;
  // Collects only the kinds whose window offers the command, so the refusal can name them.
  for (int k = 0; k < kKinds; ++k) {
    if (CommandOffered(command, static_cast<TBatchKind>(k)))
      offered.push_back(kKindNames[k]);
  }
  // Another window for the chosen kind, so the refusal quotes the button's caption as that kind
  // shows it.
  const std::unique_ptr<TForm1> window = WindowFor(kind);
  const std::string& caption = ((*window).*CommandButtonOf(command).button).Caption;
  return std::string("--comando ") + CommandName(command) + " non c'è per --tipo " +
         KindName(kind) + ": la finestra offre \"" + caption + "\" solo per " + Listed(offered) +
         ".";
}

std::string OutputRefusal(TOutput output, TBatchCommand command, TBatchKind kind,
                          const std::set<TOutput>& requested) {
  const TOutputRule& rule = RuleOf(output);
  // The command-level refusal comes first: when no kind offers the file after this command,
  // changing the kind would not help, so why_command is quoted.
  if (!OfferedForSomeKind(output, command)) {
    return std::string(rule.option) + " non si scrive con --comando " + CommandName(command) +
           ": " + rule.why_command + ".";
  }
  if (!Offered(output, command, kind)) {
    return std::string(rule.option) + " non si scrive per --tipo " + KindName(kind) + ": " +
           rule.why_kind + ".";
  }
  const TButtonFile file = FileOf(output);
  const TOutput first = file.button.outputs.front();
  // A button's later file needs its first file among those requested: --excel-totali without
  // --riepilogo is refused, while --riepilogo alone passes.
  if (!file.first() && requested.count(first) == 0) {
    return std::string(rule.option) + " si scrive solo insieme a " + RuleOf(first).option + ": " +
           rule.what + " viene dopo " + RuleOf(first).what + ", dallo stesso comando.";
  }
  return "";
}

std::string WrittenName(TOutput output, const std::string& path) {
  // The extension depends on the file's dialog, so the run compares results against the name the
  // command itself lists.
  return reports::WrittenName(FileOf(output).asked().dialog, path);
}

}  // namespace batch
