#include "batch/offered_outputs.h"

#include <iterator>

#include "platform/text.h"

namespace batch {
namespace {

constexpr unsigned Bit(TBatchCommand command) {
  return 1u << static_cast<unsigned>(command);
}

constexpr unsigned Bit(TBatchKind kind) {
  return 1u << static_cast<unsigned>(kind);
}

constexpr unsigned kEveryKind = (1u << 7) - 1;
constexpr unsigned kInfluenza = Bit(TBatchKind::kInfluenzale) | Bit(TBatchKind::kInfluenzaleVitD);
constexpr unsigned kEligibleKinds = kInfluenza | Bit(TBatchKind::kPneumococcica);
// The kinds whose summary counts by category and band, and so offers the
// totals workbook; not in the vitamin-D view, where the summary is disabled.
constexpr unsigned kGroupedKinds =
    Bit(TBatchKind::kInfluenzale) | Bit(TBatchKind::kPneumococcica) | Bit(TBatchKind::kZoster);

constexpr const char* kCommandNames[] = {"estrai", "estrai-novax", "vaccinabili"};
constexpr const char* kKindNames[] = {
    "influenzale", "influenzale-vit-d", "pneumococcica", "meningococcica", "antitetanica", "covid",
    "zoster",
};

const std::vector<TOutputRule> kRules = {
    {TOutput::kRiepilogo, "--riepilogo", "il riepilogo PDF di \"Riepilogo...\"", ".pdf",
     Bit(TBatchCommand::kEstrai), kEveryKind & ~Bit(TBatchKind::kInfluenzaleVitD),
     "la finestra abilita \"Riepilogo...\" solo dopo \"Estrai\" (dopo \"Estrai NO VAX\" la "
     "tabella contiene rifiuti)",
     "nella vista \"Influenzale e Vit. D\" la finestra disabilita \"Riepilogo...\"", std::nullopt},
    {TOutput::kExcelTotali, "--excel-totali",
     "la cartella Excel dei totali per categoria e fascia di \"Riepilogo...\"", nullptr,
     Bit(TBatchCommand::kEstrai), kGroupedKinds,
     "la scrive \"Riepilogo...\", che la finestra abilita solo dopo \"Estrai\"",
     "\"Riepilogo...\" la propone solo per i riepiloghi per categoria e fascia (influenzale, "
     "pneumococcica, zoster), e non nella vista \"Influenzale e Vit. D\"",
     TOutput::kRiepilogo},
    {TOutput::kExcel, "--excel", "la cartella Excel di \"Salva Excel ...\"", ".xls",
     Bit(TBatchCommand::kEstrai) | Bit(TBatchCommand::kEstraiNoVax), kEveryKind,
     "\"Salva Excel ...\" salva le vaccinazioni di \"Estrai\" o i rifiuti di \"Estrai NO VAX\"", "",
     std::nullopt},
    {TOutput::kCsv, "--csv", "il file regionale di \"Salva [CSV]...\"", nullptr,
     Bit(TBatchCommand::kEstrai), kInfluenza,
     "il file regionale porta le vaccinazioni eseguite: la finestra lo offre dopo \"Estrai\", "
     "mai dopo \"Estrai NO VAX\"",
     "il file regionale è delle sole vaccinazioni influenzali", std::nullopt},
    {TOutput::kRiepilogoVaccinabili, "--riepilogo-vaccinabili",
     "il riepilogo PDF per fasce di \"Stampa...\"", nullptr, Bit(TBatchCommand::kVaccinabili),
     kEligibleKinds & ~Bit(TBatchKind::kInfluenzaleVitD),
     "\"Stampa...\" riassume i pazienti trovati da \"Vaccinabili\"",
     "nella vista \"Influenzale e Vit. D\" la finestra nasconde \"Stampa...\"", std::nullopt},
    {TOutput::kExcelFasce, "--excel-fasce", "la cartella Excel per fasce di \"Stampa...\"", nullptr,
     Bit(TBatchCommand::kVaccinabili), kEligibleKinds & ~Bit(TBatchKind::kInfluenzaleVitD),
     "la scrive \"Stampa...\", che riassume i pazienti trovati da \"Vaccinabili\"",
     "la scrive \"Stampa...\", che la finestra nasconde nella vista \"Influenzale e Vit. D\"",
     TOutput::kRiepilogoVaccinabili},
    {TOutput::kExcelVaccinabili, "--excel-vaccinabili",
     "la cartella Excel dei pazienti di \"Salva Excel...\"", ".xls",
     Bit(TBatchCommand::kVaccinabili), kEligibleKinds,
     "\"Salva Excel...\" dei pazienti salva quelli trovati da \"Vaccinabili\"", "", std::nullopt},
};

}  // namespace

const std::vector<TOutputRule>& OutputRules() {
  return kRules;
}

const TOutputRule& RuleOf(TOutput output) {
  return kRules[static_cast<std::size_t>(output)];
}

const char* CommandName(TBatchCommand command) {
  return kCommandNames[static_cast<std::size_t>(command)];
}

const char* KindName(TBatchKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

std::optional<TBatchCommand> CommandNamed(const std::string& name) {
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
  for (const char* name : kKindNames)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

std::string CommandRefusal(TBatchCommand command, TBatchKind kind) {
  if (command != TBatchCommand::kVaccinabili || (kEligibleKinds & Bit(kind)) != 0)
    return "";
  return std::string("--comando vaccinabili non c'è per --tipo ") + KindName(kind) +
         ": la finestra offre \"Vaccinabili\" solo per influenzale, influenzale-vit-d e "
         "pneumococcica.";
}

std::string OutputRefusal(TOutput output, TBatchCommand command, TBatchKind kind,
                          const std::set<TOutput>& requested) {
  const TOutputRule& rule = RuleOf(output);
  if ((rule.commands & Bit(command)) == 0) {
    return std::string(rule.option) + " non si scrive con --comando " + CommandName(command) +
           ": " + rule.why_command + ".";
  }
  if ((rule.kinds & Bit(kind)) == 0) {
    return std::string(rule.option) + " non si scrive per --tipo " + KindName(kind) + ": " +
           rule.why_kind + ".";
  }
  if (rule.after && requested.count(*rule.after) == 0) {
    const TOutputRule& first = RuleOf(*rule.after);
    return std::string(rule.option) + " si scrive solo insieme a " + first.option + ": " +
           rule.what + " viene dopo " + first.what + ", dallo stesso comando.";
  }
  return "";
}

std::string WrittenName(TOutput output, const std::string& path) {
  const char* extension = RuleOf(output).extension;
  if (extension == nullptr || text::ends_with_ignoring_ascii_case(path, extension))
    return path;
  return path + extension;
}

}  // namespace batch
