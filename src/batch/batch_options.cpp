/*
 * Turns the batch command line into TBatchOptions or into one Italian refusal.
 * ParseBatchCommandLine first looks for a help word. Otherwise CLI11 splits the words into TWords
 * through the options that TGrammar declares, and TGrammar::Italian translates any CLI11 parse
 * error. TChecker then runs its steps in a fixed order, each reading what earlier steps stored in
 * the options, and it stops at the first refusal; every refusal gets the hint to --help appended.
 * ParseDay reads the two date forms, and HelpText holds the help that is printed and from which
 * the manual page is written.
 */
#include "batch/batch_options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>

#include "campaign/fascia.h"

namespace batch {
namespace {

// Starts with a line break, so the hint sits on its own line under the refusal.
constexpr const char* kHelpHint = "\nPer l'elenco delle opzioni: vaccinazioni --batch --help";

// What CLI11 fills: every value as the user typed it, checked afterwards.
struct TWords {
  // A string stays empty when its option is absent; the checks ask CLI11's count whether an option
  // was given.
  std::string utente, file_password, tipo, dal, al, coorte1, coorte2, comando, comune;
  // One entry per output rule, created when TGrammar binds the option, so at() on any rule's
  // output finds it.
  std::map<TOutput, std::string> files;
  bool batch = false, esecutore = false, titolare = false;
  bool solo_asl = false, anche_non_in_carico = false, anche_senza_lotto = false;
};

// The options that take a value, and the flags, as CLI11 knows them.
struct TGrammar {
  CLI::App app{"", "vaccinazioni"};
  // Every option that takes a value, for TChecker::Words' checks of repetition and of an option
  // taken as a value.
  std::vector<CLI::Option*> values;
  // Flag names, so Italian can tell a value wrongly given to a flag from a value missing.
  std::set<std::string> flags;
  // Kept so the checks can ask count() and get_name() of these options.
  CLI::Option* coorte1 = nullptr;
  CLI::Option* coorte2 = nullptr;
  CLI::Option* comando = nullptr;
  CLI::Option* comune = nullptr;
  CLI::Option* dal = nullptr;
  CLI::Option* al = nullptr;

  explicit TGrammar(TWords& w) {
    app.set_help_flag();  // ours is Italian, answered before CLI11 reads anything
    app.allow_extras();   // unknown words are named by us
    // take_last keeps the last of repeated values, though Words refuses repetition anyway.
    // disable_flag_override makes a value given to a flag a parse error, which Italian reports.
    app.option_defaults()->take_last()->disable_flag_override();
    values.push_back(app.add_option("--utente", w.utente));
    values.push_back(app.add_option("--file-password", w.file_password));
    values.push_back(app.add_option("--tipo", w.tipo));
    dal = app.add_option("--dal", w.dal);
    al = app.add_option("--al", w.al);
    coorte1 = app.add_option("--coorte1", w.coorte1);
    coorte2 = app.add_option("--coorte2", w.coorte2);
    comando = app.add_option("--comando", w.comando);
    comune = app.add_option("--comune", w.comune);
    values.insert(values.end(), {dal, al, coorte1, coorte2, comando, comune});
    // Each file option writes into w.files[rule.output], and operator[] creates that entry.
    for (const TOutputRule& rule : OutputRules())
      values.push_back(app.add_option(rule.option, w.files[rule.output]));
    Flag("--batch", w.batch);
    Flag("--esecutore", w.esecutore);
    Flag("--titolare", w.titolare);
    Flag("--solo-asl", w.solo_asl);
    Flag("--anche-non-in-carico", w.anche_non_in_carico);
    Flag("--anche-senza-lotto", w.anche_senza_lotto);
  }

  // Registers the flag with CLI11 and remembers its name for Italian.
  void Flag(const char* name, bool& value) {
    app.add_flag(name, value);
    flags.insert(name);
  }

  // CLI11's refusal in Italian. Its texts begin with the option concerned
  // ("--dal: 1 required TEXT missing"), some without their dashes
  // ("solo-asl was given a disallowed flag override"); only a value missing
  // or a value given to a flag can reach here, the rest being ours to check.
  std::string Italian(const CLI::ParseError& error) const {
    const std::string text = error.what();
    // The name ends at the first colon or blank. "--dal: 1 required TEXT missing" gives "--dal",
    // and "solo-asl was given ..." gives "solo-asl", then "--solo-asl". With neither character
    // present, the whole text is taken.
    std::string name = text.substr(0, text.find_first_of(": "));
    if (name.rfind('-', 0) != 0)
      name = "--" + name;
    if (flags.count(name) != 0)
      return "L'opzione " + name + " non vuole un valore.";
    if (app.get_option_no_throw(name) != nullptr)
      return "L'opzione " + name + " vuole un valore.";
    return "Riga di comando non valida.";
  }
};

// Looked for among all the words before CLI11 runs, since CLI11 is given no help flag here.
bool IsHelp(const std::string& word) {
  return word == "--help" || word == "-h";
}

// An empty text returns false, so an empty --comune fails the six-digit check.
bool AllDigits(const std::string& text) {
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  }
  return !text.empty();
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The first refusal of the command line, "" when there is none; fills
// `options` on the way.
class TChecker {
 public:
  // Holds references only, so the grammar and words must outlive the checker. The options are
  // filled as steps succeed; after a refusal they are partly filled, and ParseBatchCommandLine
  // discards them.
  TChecker(const TGrammar& grammar, const TWords& words, TBatchOptions& options)
      : g_(grammar), w_(words), o_(options) {}

  std::string Check() {
    // The order is needed. Kind reads the command that Command stored, Cohorts reads the kind, and
    // Municipality and WithoutLot read the files that Files stored. Words runs first, so later
    // steps never meet a repeated option or an option taken as a value.
    for (auto step : {&TChecker::Words, &TChecker::Command, &TChecker::Kind, &TChecker::Period,
                      &TChecker::Choices, &TChecker::Cohorts, &TChecker::Files,
                      &TChecker::Municipality, &TChecker::WithoutLot, &TChecker::Login}) {
      std::string refusal = (this->*step)();
      if (!refusal.empty())
        return refusal;
    }
    return "";
  }

 private:
  std::string Words() {
    for (const CLI::Option* option : g_.values) {
      // count() counts occurrences, so "--tipo covid --tipo zoster" is refused instead of one
      // value silently winning.
      if (option->count() > 1)
        return "L'opzione " + option->get_name() + " è data più volte.";
      // CLI11 takes the word after an option as its value even when it is
      // another option ("--utente --excel x").
      const std::vector<std::string>& values = option->results();
      if (!values.empty() && values.back().rfind("--", 0) == 0) {
        return "L'opzione " + option->get_name() + " vuole un valore, non l'opzione " +
               Quoted(values.back()) + ".";
      }
    }
    // Words that CLI11 did not bind. The first one decides the message by whether it begins with a
    // dash: "-x" is an unknown option, "foo" an unexpected word.
    const std::vector<std::string> extra = g_.app.remaining();
    if (!extra.empty()) {
      return (extra[0].rfind('-', 0) == 0 ? "Opzione sconosciuta: " : "Parola inattesa: ") +
             Quoted(extra[0]) + ".";
    }
    return "";
  }

  std::string Command() {
    // TBatchOptions' default command is never used, because a missing --comando is refused here.
    if (g_.comando->count() == 0)
      return "Manca --comando: estrai, estrai-novax o vaccinabili.";
    const std::optional<TBatchCommand> command = CommandNamed(w_.comando);
    if (!command) {
      return "--comando " + Quoted(w_.comando) +
             " non esiste: i comandi sono estrai, estrai-novax e vaccinabili.";
    }
    o_.comando = *command;
    return "";
  }

  std::string Kind() {
    // Without --tipo the default kind stays. CommandRefusal still judges the command with
    // whichever kind is in force.
    if (g_.app.count("--tipo") != 0) {
      const std::optional<TBatchKind> kind = KindNamed(w_.tipo);
      if (!kind)
        return "--tipo " + Quoted(w_.tipo) + " non esiste: i tipi sono " + KindNames() + ".";
      o_.tipo = *kind;
    }
    return CommandRefusal(o_.comando, o_.tipo);
  }

  std::string Period() {
    // Each given date is parsed in turn; the order of the period is checked only when both dates
    // are given.
    for (auto [option, text, day] :
         {std::tuple{g_.dal, &w_.dal, &o_.dal}, std::tuple{g_.al, &w_.al, &o_.al}}) {
      if (option->count() == 0)
        continue;
      *day = ParseDay(*text);
      if (!*day) {
        return option->get_name() + ": " + Quoted(*text) +
               " non è una data (gg/mm/aaaa oppure aaaa-mm-gg).";
      }
    }
    // Equal days pass as a one-day period. "--dal 02/01/2024 --al 01/01/2024" is refused, quoting
    // both dates as typed.
    if (o_.dal && o_.al && *o_.dal > *o_.al)
      return "Il periodo finisce prima di cominciare: --dal " + w_.dal + " viene dopo --al " +
             w_.al + ".";
    return "";
  }

  // The executor choice and the two check boxes belong to the vaccination
  // run; the eligible run reads none of them.
  std::string Choices() {
    // The pair is refused before anything is stored.
    if (w_.esecutore && w_.titolare)
      return "--esecutore e --titolare si escludono: la finestra ne seleziona uno.";
    // With neither flag given, the choice the window starts with is kept.
    o_.vaccinatore = w_.esecutore  ? TVaccinatore::kEsecutore
                     : w_.titolare ? TVaccinatore::kTitolare
                                   : TVaccinatore::kAsAtStartUp;
    o_.solo_asl = w_.solo_asl;
    o_.anche_non_in_carico = w_.anche_non_in_carico;
    // The values were stored above, but a refusal here ends parsing, so they never reach a
    // vaccinabili run. The first given flag in this order is the one named.
    if (o_.comando == TBatchCommand::kVaccinabili) {
      for (const auto& [given, name] :
           {std::pair{w_.esecutore, "--esecutore"}, std::pair{w_.titolare, "--titolare"},
            std::pair{w_.solo_asl, "--solo-asl"},
            std::pair{w_.anche_non_in_carico, "--anche-non-in-carico"}}) {
        if (given) {
          return std::string(name) +
                 " vale per estrai ed estrai-novax: \"Vaccinabili\" cerca sempre fra i pazienti "
                 "in carico al titolare.";
        }
      }
    }
    return "";
  }

  std::string Cohorts() {
    for (auto [option, text, cohort] : {std::tuple{g_.coorte1, &w_.coorte1, &o_.coorte1},
                                        std::tuple{g_.coorte2, &w_.coorte2, &o_.coorte2}}) {
      if (option->count() == 0)
        continue;
      // Checked against the kind that Kind stored, which is influenzale when --tipo is absent, so
      // any cohort without --tipo pneumococcica is refused.
      if (o_.tipo != TBatchKind::kPneumococcica) {
        return option->get_name() +
               " vale solo per --tipo pneumococcica: la finestra mostra le coorti solo per "
               "quel tipo.";
      }
      if (!fascia::IsUsableCohortYear(*text)) {
        return option->get_name() + " " + Quoted(*text) +
               ": anno di nascita non utilizzabile (un anno dopo il 1900 e non dopo "
               "quest'anno).";
      }
      *cohort = *text;
    }
    return "";
  }

  std::string Files() {
    std::set<TOutput> requested;
    // Uses CLI11's count, so an option given an empty value still counts and reaches the
    // empty-name refusal below.
    for (const TOutputRule& rule : OutputRules()) {
      if (g_.app.count(rule.option) != 0)
        requested.insert(rule.output);
    }
    if (requested.empty()) {
      return std::string("Nessun file da scrivere: indicare almeno un file per --comando ") +
             CommandName(o_.comando) + ".";
    }
    // Maps the key each file is written under to the first option that claimed it.
    std::map<std::string, const char*> written;
    // Walks the set in TOutput order, so that order decides which option a duplicate names first.
    for (TOutput output : requested) {
      const TOutputRule& rule = RuleOf(output);
      const std::string& path = w_.files.at(output);
      if (path.empty())
        return std::string("L'opzione ") + rule.option + " vuole il nome di un file.";
      // OutputRefusal sees the whole requested set, so it can judge a file together with the
      // others asked for.
      std::string refusal = OutputRefusal(output, o_.comando, o_.tipo, requested);
      if (!refusal.empty())
        return refusal;
      // Made absolute against the starting directory and normalized, so "sera/../x.xls" and
      // "x.xls" become one path and meet in the duplicate check.
      const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
      // emplace fails when another option already holds the key that WrittenName gives, and other
      // then points at that option's entry.
      auto [other, inserted] = written.emplace(WrittenName(output, absolute), rule.option);
      if (!inserted) {
        return std::string(other->second) + " e " + rule.option + " scriverebbero lo stesso file " +
               Quoted(other->first) + ".";
      }
      // The stored value is the absolute path, not the key.
      o_.files[output] = absolute;
    }
    return "";
  }

  std::string WithoutLot() {
    // Needs the regional file among the files Files stored, which is why this step runs after
    // Files.
    if (w_.anche_senza_lotto && o_.files.count(TOutput::kCsv) == 0) {
      return "--anche-senza-lotto vale solo insieme a --csv: risponde Sì alla domanda del file "
             "regionale sulle vaccinazioni senza lotto o scadenza.";
    }
    if (w_.anche_senza_lotto)
      o_.written_anyway.insert(TOutput::kCsv);
    return "";
  }

  std::string Municipality() {
    // An absent --comune leaves the options' comune empty, which keeps the stored municipality.
    if (g_.comune->count() == 0)
      return "";
    if (o_.files.count(TOutput::kCsv) == 0)
      return "--comune vale solo insieme a --csv: è il comune dell'ambulatorio del file regionale.";
    // Exactly six digits: "12345" and "12345a" are refused, "123456" is accepted.
    if (w_.comune.size() != 6 || !AllDigits(w_.comune))
      return "--comune " + Quoted(w_.comune) + ": il codice ISTAT di un comune ha 6 cifre.";
    o_.comune = w_.comune;
    return "";
  }

  std::string Login() {
    // Given but empty is refused. When --utente is absent, "" is stored, which keeps the login
    // dialog's proposal.
    if (g_.app.count("--utente") != 0 && w_.utente.empty())
      return "L'opzione --utente vuole il nome di un utente di Zorvane.";
    o_.utente = w_.utente;
    if (g_.app.count("--file-password") == 0)
      return "";
    if (w_.file_password.empty())
      return "L'opzione --file-password vuole il nome di un file.";
    // Made absolute now, before any command changes the current directory; ReadPassword reads the
    // file later.
    o_.file_password = std::filesystem::absolute(w_.file_password).string();
    return "";
  }

  const TGrammar& g_;
  const TWords& w_;
  TBatchOptions& o_;
};

}  // namespace

TCommandLine ParseBatchCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine result;
  // A help word anywhere wins, even next to invalid options or as an option's value, and nothing
  // else is checked.
  for (const std::string& word : arguments) {
    if (IsHelp(word)) {
      result.help = true;
      result.text = HelpText();
      return result;
    }
  }
  TWords words;
  TGrammar grammar(words);
  // Set before parsing, so every refusal below carries status 2; only success resets it to 0.
  result.status = kBadOptions;
  try {
    // CLI11's vector overload of parse consumes words from the back, so the words are passed last
    // first in order to be read in their given order.
    grammar.app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
  } catch (const CLI::ParseError& error) {
    result.text = grammar.Italian(error) + kHelpHint;
    return result;
  }
  TBatchOptions options;
  const std::string refusal = TChecker(grammar, words, options).Check();
  if (!refusal.empty()) {
    result.text = refusal + kHelpHint;
    return result;
  }
  result.status = kAllWritten;
  result.options = std::move(options);
  return result;
}

std::optional<platform::TDateTime> ParseDay(const std::string& text) {
  // Day, month and year in the order of the text's form.
  const bool italian = text.find('/') != std::string::npos;
  // A slash anywhere makes the text the day-first form; otherwise '-' separates, so "2024/03-05"
  // fails at its '-'.
  const char separator = italian ? '/' : '-';
  int numbers[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  std::size_t part = 0;
  for (char c : text) {
    // A separator counts only after a digit, and only twice, so "5//2024" and "1/2/3/4" are
    // refused, as is any other character.
    if (c == separator && part < 2 && digits[part] > 0) {
      ++part;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && digits[part] < 4) {
      numbers[part] = numbers[part] * 10 + (c - '0');
      ++digits[part];
    } else {
      return std::nullopt;
    }
  }
  const std::size_t year = italian ? 2 : 0;
  // Needs three parts, a four-digit year, and a day and month of one or two digits, so "5/3/24"
  // and "005/3/2024" are refused.
  if (part != 2 || digits[year] != 4 || digits[1] > 2 || digits[2 - year] > 2)
    return std::nullopt;
  // Example: "5/3/2024" has parts 5, 3 and 2024, with the year third, and gives encode_date(2024,
  // 3, 5). "2024-03-05" has the year first and makes the same call.
  return platform::encode_date(numbers[year], numbers[1], numbers[2 - year]);
}

std::string HelpText() {
  // The indentation and blank lines follow the layout that help_to_man_page reads; a line fitting
  // none of that layout makes it throw std::runtime_error.
  return R"(Uso: vaccinazioni --batch --comando COMANDO [opzioni] FILE...

Esegue senza finestra, e senza schermo, gli stessi comandi dei pulsanti della
finestra principale e scrive i file indicati: per le esportazioni pianificate,
per esempio ogni sera da cron. La password di Zorvane si legge dallo standard
input (senza eco su un terminale) o dal file di --file-password; mai dalla riga
di comando.

Accesso
  --utente NOME           l'utente di Zorvane (se manca: quello che propone la
                          finestra di accesso, l'ultimo utente dell'host)
  --file-password FILE    legge la password dalla prima riga di FILE; avverte se
                          il file è leggibile da altri utenti

Scelte della finestra (se mancano, come all'avvio)
  --tipo TIPO             influenzale (se manca), influenzale-vit-d,
                          pneumococcica, meningococcica, antitetanica, covid,
                          zoster: i pulsanti di "Tipo"
  --dal DATA              inizio del periodo, gg/mm/aaaa o aaaa-mm-gg (se manca:
                          il 31 agosto della campagna in corso)
  --al DATA               fine del periodo (se manca: oggi)
  --esecutore             "Estrai i pazienti vaccinati da me" (se manca, dove
                          l'host offre la scelta)
  --titolare              "Estrai i miei pazienti vaccinati"; un host più vecchio
                          di 13.39.46.128 estrae sempre così e rifiuta --esecutore
  --solo-asl              "Solo vaccini forniti da ASL"
  --anche-non-in-carico   "Estrai anche le vaccinazioni di pazienti non in carico
                          alla data di vaccinazione"
  --coorte1 ANNO          le coorti per anno di nascita (solo pneumococcica;
  --coorte2 ANNO          più anni separati da virgole)

Comando
  --comando COMANDO       estrai ("Estrai"), estrai-novax ("Estrai NO VAX") o
                          vaccinabili ("Vaccinabili", solo influenzale,
                          influenzale-vit-d e pneumococcica)

File da scrivere (almeno uno; ognuno solo dove la finestra lo offre)
  dopo estrai o estrai-novax:
  --riepilogo FILE        "Riepilogo...": il riepilogo PDF (".pdf" aggiunto se
                          manca); solo dopo estrai, non con influenzale-vit-d
  --excel-totali FILE     la cartella Excel dei totali per categoria e fascia
                          che "Riepilogo..." propone dopo il PDF (influenzale,
                          pneumococcica, zoster; insieme a --riepilogo)
  --excel FILE            "Salva Excel ...": le vaccinazioni, o i rifiuti dopo
                          estrai-novax (".xls" aggiunto se manca)
  --csv FILE              "Salva [CSV]...": il file regionale (influenzale, solo
                          dopo estrai, solo nella regione "130")
  --comune CODICE         per --csv: il codice ISTAT del comune dell'ambulatorio,
                          cercato nel dizionario dell'host e memorizzato come fa
                          la finestra "Dati Ambulatorio" (se manca: il comune
                          già memorizzato)
  --anche-senza-lotto     per --csv: scrive il file anche se vi sono vaccinazioni
                          senza numero di lotto o data di scadenza (se manca: il
                          file non è scritto, stato 4, ed esse sono elencate
                          sullo standard error); meglio completarle in Zorvane
  dopo vaccinabili:
  --riepilogo-vaccinabili FILE
                          "Stampa...": il riepilogo PDF per categoria e fascia
                          (influenzale, pneumococcica)
  --excel-fasce FILE      la cartella Excel per fasce che "Stampa..." propone
                          dopo il PDF (insieme a --riepilogo-vaccinabili)
  --excel-vaccinabili FILE
                          "Salva Excel...": i pazienti vaccinabili (".xls"
                          aggiunto se manca)
  --copertura FILE        "Copertura...", "Stampa...": il PDF della copertura
                          vaccinale rispetto agli obiettivi e dei pazienti da
                          chiamare (influenzale)
  --da-chiamare FILE      "Copertura...", "Salva Excel...": la cartella Excel
                          con la copertura e i pazienti da chiamare, i rifiuti
                          per ultimi (influenzale)

  -h, --help              questo aiuto

I messaggi della finestra vanno sullo standard error, uno per riga, come
"titolo: testo"; l'avanzamento ("i di N") solo se lo standard error è un
terminale. Ogni file scritto è annunciato sullo standard output.

Stato di uscita
  0  tutti i file scritti di nuovo
  2  opzioni errate, o una scelta che l'host non offre
  3  accesso rifiutato, o utente non titolare
  4  un file non è stato scritto (gli altri sì)
  5  impossibile avviare il server di Zorvane o leggerne i dati
  6  estrazione incompleta: nessun file scritto

Esempio, sulla pratica dimostrativa di scripts/demo:
  printf 'vaccini\n' | VACCINAZIONI_REGISTRY=demo/registry.reg \
    build/default/bin/vaccinazioni --batch --utente dimatteo \
    --comando estrai --tipo influenzale --riepilogo sera/riepilogo.pdf \
    --excel-totali sera/totali.xls --csv sera/regione.csv --comune 068028
)";
}

}  // namespace batch
