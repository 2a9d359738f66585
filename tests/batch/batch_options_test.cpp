// The batch mode's command line: every option read into its choice, every
// refusal one Italian sentence with status 2, and the files refused exactly
// where the window would not offer them.
#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "campaign/vaccine_kinds.h"
#include "main/frmMain.h"
#include "reports/vaccination_summary.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// A thin alias for the parser under test, so each case reads as one call.
TCommandLine Parse(const std::vector<std::string>& arguments) {
  return ParseBatchCommandLine(arguments);
}

// Only valid dates are passed here, since the optional from encode_date is dereferenced unchecked.
platform::TDateTime Day(int year, int month, int day) {
  return *platform::encode_date(year, month, day);
}

// Relative file names are expected to be made absolute against the current directory at parse
// time.
std::string InCurrentDirectory(const std::string& name) {
  return (fs::current_path() / name).string();
}

// One line reads both date forms, the --name=value form of --csv, a flag for each choice, an
// absolute path kept as given and a leading --batch.
TEST(BatchOptions, EveryChoiceOfAnExtractionIsRead) {
  const TCommandLine line = Parse({"--batch",
                                   "--utente",
                                   "dorazio",
                                   "--file-password",
                                   "pw.txt",
                                   "--tipo",
                                   "influenzale",
                                   "--dal",
                                   "01/09/2024",
                                   "--al",
                                   "2025-1-31",
                                   "--titolare",
                                   "--solo-asl",
                                   "--anche-non-in-carico",
                                   "--comando",
                                   "estrai",
                                   "--riepilogo",
                                   "out/r",
                                   "--excel-totali",
                                   "out/t.xls",
                                   "--excel",
                                   "/tmp/e.xls",
                                   "--csv=out/regione.csv",
                                   "--comune",
                                   "068028",
                                   "--anche-senza-lotto"});
  // On a refusal, the parser's own text is printed, which says what went wrong.
  ASSERT_TRUE(line.options) << line.text;
  const TBatchOptions& o = *line.options;
  EXPECT_EQ(o.utente, "dorazio");
  // --file-password takes a file name and, like the outputs, comes back absolute.
  EXPECT_EQ(o.file_password, InCurrentDirectory("pw.txt"));
  EXPECT_EQ(o.tipo, TBatchKind::kInfluenzale);
  EXPECT_EQ(o.dal, Day(2024, 9, 1));
  EXPECT_EQ(o.al, Day(2025, 1, 31));
  EXPECT_EQ(o.vaccinatore, TVaccinatore::kTitolare);
  EXPECT_TRUE(o.solo_asl);
  EXPECT_TRUE(o.anche_non_in_carico);
  EXPECT_EQ(o.comando, TBatchCommand::kEstrai);
  EXPECT_EQ(o.comune, "068028");
  // --anche-senza-lotto shows up as the CSV output in written_anyway, which holds nothing else.
  EXPECT_EQ(o.written_anyway, std::set<TOutput>{TOutput::kCsv});
  const std::map<TOutput, std::string> files = {
      {TOutput::kRiepilogo, InCurrentDirectory("out/r")},
      {TOutput::kExcelTotali, InCurrentDirectory("out/t.xls")},
      {TOutput::kExcel, "/tmp/e.xls"},
      {TOutput::kCsv, InCurrentDirectory("out/regione.csv")}};
  EXPECT_EQ(o.files, files);
}

// Options left out take empty strings, unset dates and kAsAtStartUp for the executor, and the
// cohorts are kept as the text given.
TEST(BatchOptions, AnEligibleRunWithCohortsAndTheDefaultsOfTheWindow) {
  const TCommandLine line =
      Parse({"--comando", "vaccinabili", "--tipo", "pneumococcica", "--coorte1", "1958,1959",
             "--coorte2", "1960", "--excel-vaccinabili", "pazienti"});
  ASSERT_TRUE(line.options) << line.text;
  const TBatchOptions& o = *line.options;
  EXPECT_EQ(o.utente, "");
  EXPECT_EQ(o.file_password, "");
  // Unset dates are empty optionals rather than a default day.
  EXPECT_FALSE(o.dal);
  EXPECT_FALSE(o.al);
  EXPECT_EQ(o.vaccinatore, TVaccinatore::kAsAtStartUp);
  EXPECT_TRUE(o.written_anyway.empty());
  EXPECT_EQ(o.coorte1, "1958,1959");
  EXPECT_EQ(o.coorte2, "1960");
  EXPECT_EQ(o.comando, TBatchCommand::kVaccinabili);
  // A name without an extension is stored as given, only made absolute; WrittenName adds the
  // extension.
  EXPECT_EQ(o.files.at(TOutput::kExcelVaccinabili), InCurrentDirectory("pazienti"));
}

TEST(BatchOptions, TheKindIsInfluenzaUnlessGiven) {
  // With no --tipo, the kind falls back to influenzale.
  const TCommandLine line = Parse({"--comando", "estrai-novax", "--excel", "rifiuti.xls"});
  ASSERT_TRUE(line.options) << line.text;
  EXPECT_EQ(line.options->tipo, TBatchKind::kInfluenzale);
  EXPECT_EQ(line.options->comando, TBatchCommand::kEstraiNoVax);
}

// name becomes the test's suffix; says is a fragment that the refusal text must contain.
struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

// Every refusal leaves options and help unset, returns kBadOptions and points the user at the help
// command.
TEST_P(RefusedCommandLine, IsOneItalianSentenceAndStatusTwo) {
  const TCommandLine line = Parse(GetParam().arguments);
  EXPECT_FALSE(line.options);
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.status, kBadOptions);
  EXPECT_NE(line.text.find(GetParam().says), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("vaccinazioni --batch --help"), std::string::npos) << line.text;
  // Nothing of CLI11's own English.
  for (const char* english : {"required", "Expected", "expected", "argument", "was given", "Error"})
    EXPECT_EQ(line.text.find(english), std::string::npos) << line.text;
}

// The cases cover the grammar (missing or unknown words, values missing or given to flags,
// repeats, bad dates and backward periods), choices that exclude each other, and outputs the
// window would not offer. In TwoFilesOneName, "x" and "x.xls" collide because WrittenName turns x
// into x.xls. In NeverAPasswordOnTheCommandLine, --password stays unknown, since the password
// comes on standard input. MunicipalityNotAnIstatCode checks that a value carrying a quote and
// dashes is refused as a code.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(
        RefusedCase{"NoCommand", {"--excel", "x"}, "Manca --comando"},
        RefusedCase{
            "UnknownCommand", {"--comando", "esporta", "--excel", "x"}, "\"esporta\" non esiste"},
        RefusedCase{"UnknownKind",
                    {"--comando", "estrai", "--tipo", "morbillo", "--excel", "x"},
                    "i tipi sono influenzale, influenzale-vit-d, pneumococcica"},
        RefusedCase{"ValueMissing",
                    {"--comando", "estrai", "--excel", "x", "--dal"},
                    "L'opzione --dal vuole un valore."},
        RefusedCase{"ValueMissingBeforeAnOption",
                    {"--comando", "estrai", "--utente", "--excel", "x"},
                    "L'opzione --utente vuole un valore, non l'opzione \"--excel\"."},
        RefusedCase{"ValueGivenToAFlag",
                    {"--comando", "estrai", "--solo-asl=si", "--excel", "x"},
                    "L'opzione --solo-asl non vuole un valore."},
        RefusedCase{"UnknownOption",
                    {"--comando", "estrai", "--excel", "x", "--esporta"},
                    "Opzione sconosciuta: \"--esporta\"."},
        RefusedCase{"NeverAPasswordOnTheCommandLine",
                    {"--comando", "estrai", "--excel", "x", "--password", "segreta"},
                    "Opzione sconosciuta: \"--password\"."},
        RefusedCase{
            "StrayWord", {"--comando", "estrai", "--excel", "x", "y"}, "Parola inattesa: \"y\"."},
        RefusedCase{"GivenTwice",
                    {"--comando", "estrai", "--excel", "x", "--excel", "y"},
                    "L'opzione --excel è data più volte."},
        RefusedCase{"NotADate",
                    {"--comando", "estrai", "--excel", "x", "--dal", "31/02/2025"},
                    "\"31/02/2025\" non è una data (gg/mm/aaaa oppure aaaa-mm-gg)."},
        RefusedCase{
            "PeriodBackwards",
            {"--comando", "estrai", "--excel", "x", "--dal", "2025-09-01", "--al", "31/08/2025"},
            "Il periodo finisce prima di cominciare"},
        RefusedCase{"BothExecutorAndTitolare",
                    {"--comando", "estrai", "--excel", "x", "--esecutore", "--titolare"},
                    "--esecutore e --titolare si escludono"},
        RefusedCase{"NoFile", {"--comando", "estrai"}, "Nessun file da scrivere"},
        RefusedCase{"EmptyFileName",
                    {"--comando", "estrai", "--excel", ""},
                    "L'opzione --excel vuole il nome di un file."},
        RefusedCase{
            "TwoFilesOneName",
            {"--comando", "estrai", "--riepilogo", "r", "--excel-totali", "x.xls", "--excel", "x"},
            "scriverebbero lo stesso file"},
        RefusedCase{"CohortOfAnotherKind",
                    {"--comando", "estrai", "--excel", "x", "--coorte1", "1950"},
                    "--coorte1 vale solo per --tipo pneumococcica"},
        RefusedCase{
            "UnusableCohort",
            {"--comando", "estrai", "--tipo", "pneumococcica", "--excel", "x", "--coorte2", "1850"},
            "--coorte2 \"1850\": anno di nascita non utilizzabile"},
        RefusedCase{"ExecutorChoiceForTheEligibleRun",
                    {"--comando", "vaccinabili", "--titolare", "--excel-vaccinabili", "x"},
                    "--titolare vale per estrai ed estrai-novax"},
        RefusedCase{"MunicipalityWithoutTheRegionalFile",
                    {"--comando", "estrai", "--excel", "x", "--comune", "068028"},
                    "--comune vale solo insieme a --csv"},
        RefusedCase{"LotsAnswerWithoutTheRegionalFile",
                    {"--comando", "estrai", "--excel", "x", "--anche-senza-lotto"},
                    "--anche-senza-lotto vale solo insieme a --csv"},
        RefusedCase{"MunicipalityNotAnIstatCode",
                    {"--comando", "estrai", "--csv", "x", "--comune", "68028'--"},
                    "il codice ISTAT di un comune ha 6 cifre"},
        RefusedCase{"NoUserName",
                    {"--comando", "estrai", "--excel", "x", "--utente", ""},
                    "--utente vuole il nome di un utente"},
        RefusedCase{"SummaryInTheVitaminDView",
                    {"--comando", "estrai", "--tipo", "influenzale-vit-d", "--riepilogo", "r"},
                    "nella vista \"Influenzale e Vit. D\" la finestra disabilita"},
        RefusedCase{"RegionalFileAfterRefusals",
                    {"--comando", "estrai-novax", "--csv", "r.csv"},
                    "mai dopo \"Estrai NO VAX\""},
        RefusedCase{"EligibleRunOfAnotherKind",
                    {"--comando", "vaccinabili", "--tipo", "zoster", "--excel-vaccinabili", "x"},
                    "la finestra offre \"Vaccinabili\" solo per"},
        RefusedCase{"CoverageOfThePneumococcalKind",
                    {"--comando", "vaccinabili", "--tipo", "pneumococcica", "--copertura", "c"},
                    "--copertura non si scrive per --tipo pneumococcica: la copertura si calcola "
                    "solo per l'influenza"},
        RefusedCase{"CallListAfterAnExtraction",
                    {"--comando", "estrai", "--da-chiamare", "x"},
                    "--da-chiamare non si scrive con --comando estrai: la copertura si calcola "
                    "sui pazienti trovati da \"Vaccinabili\""},
        RefusedCase{"TotalsWithoutTheSummary",
                    {"--comando", "estrai", "--excel-totali", "t.xls"},
                    "--excel-totali si scrive solo insieme a --riepilogo"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// --help wins even over an unknown command: the result is help, with status kAllWritten and
// exactly HelpText.
TEST(BatchOptions, HelpWinsOverEverythingElse) {
  const TCommandLine line = Parse({"--comando", "esporta", "--help"});
  EXPECT_TRUE(line.help);
  EXPECT_EQ(line.status, kAllWritten);
  EXPECT_EQ(line.text, HelpText());
}

// Every option of the grammar explained, and the help's example accepted.
TEST(BatchOptions, HelpNamesEveryOptionAndItsExampleParses) {
  const std::string help = HelpText();
  std::vector<std::string> options = {"--utente",
                                      "--file-password",
                                      "--tipo",
                                      "--dal",
                                      "--al",
                                      "--esecutore",
                                      "--titolare",
                                      "--solo-asl",
                                      "--anche-non-in-carico",
                                      "--coorte1",
                                      "--coorte2",
                                      "--comando",
                                      "--comune",
                                      "--anche-senza-lotto",
                                      "--help"};
  // Every output option of OutputRules is added, so a new output must be explained in the help as
  // well.
  for (const TOutputRule& rule : OutputRules())
    options.push_back(rule.option);
  for (const std::string& option : options)
    EXPECT_NE(help.find(" " + option + " "), std::string::npos) << option;
  // The eligible workbook lists every eligible patient, vaccinated or not.
  EXPECT_NE(help.find("\"Salva Excel...\": i pazienti vaccinabili"), std::string::npos);
  // The text da chiamare (".xls" must appear nowhere in the help.
  EXPECT_EQ(help.find("da chiamare (\".xls\""), std::string::npos);
  // Each exit status must begin a line indented by two spaces and be followed by two more, as in
  // "\n  2  ".
  for (int status : {0, 2, 3, 4, 5, 6})
    EXPECT_NE(help.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;

  // The example's words, from "--batch" to the end, its lines joined.
  const std::size_t example = help.find("Esempio");
  ASSERT_NE(example, std::string::npos);
  // Everything from the first --batch after Esempio to the end of the help is taken as the
  // example, so the example must stay the last part of the text.
  std::string command = help.substr(help.find("--batch", example));
  std::istringstream words(command);
  std::vector<std::string> arguments;
  for (std::string word; words >> word;) {
    // A lone backslash marks a continued line and is not an argument.
    if (word != "\\")
      arguments.push_back(word);
  }
  const TCommandLine line = Parse(arguments);
  ASSERT_TRUE(line.options) << line.text;
  EXPECT_EQ(line.options->utente, "dimatteo");
  // The example must name the user dimatteo and three files to write.
  EXPECT_EQ(line.options->files.size(), 3u);
}

struct DayCase {
  const char* text;
  int year, month, day;  // year 0: refused
};

TEST(BatchOptions, DaysInEitherForm) {
  // Day and month may drop their leading zero in either form. 29 February passes only in a leap
  // year. The wrong separator for an order, a trailing character, a three-digit day, an empty or
  // cut text and year 0000 are all refused.
  const DayCase cases[] = {
      {"31/08/2025", 2025, 8, 31}, {"1/9/2025", 2025, 9, 1},
      {"2025-09-01", 2025, 9, 1},  {"2024-2-29", 2024, 2, 29},
      {"29/02/2025", 0, 0, 0},     {"2025/09/01", 0, 0, 0},
      {"01-09-2025", 0, 0, 0},     {"2025-09-01x", 0, 0, 0},
      {"001/09/2025", 0, 0, 0},    {"", 0, 0, 0},
      {"2025-09-", 0, 0, 0},       {"0000-01-01", 0, 0, 0},
  };
  for (const DayCase& c : cases) {
    // A refused text gives an empty optional; an accepted one must equal the same day built by
    // encode_date.
    const std::optional<platform::TDateTime> day = ParseDay(c.text);
    if (c.year == 0) {
      EXPECT_FALSE(day) << c.text;
    } else {
      EXPECT_EQ(day, Day(c.year, c.month, c.day)) << c.text;
    }
  }
}

TEST(BatchOptions, TheNameACommandWrites) {
  // The extension is added only when missing, and an existing one is recognised in any case, so
  // .PDF, .Xls and .CSV stay as written.
  EXPECT_EQ(WrittenName(TOutput::kRiepilogo, "/t/r"), "/t/r.pdf");
  EXPECT_EQ(WrittenName(TOutput::kRiepilogo, "/t/r.PDF"), "/t/r.PDF");
  EXPECT_EQ(WrittenName(TOutput::kExcel, "/t/e"), "/t/e.xls");
  EXPECT_EQ(WrittenName(TOutput::kExcelVaccinabili, "/t/p.Xls"), "/t/p.Xls");
  EXPECT_EQ(WrittenName(TOutput::kExcelTotali, "/t/t"), "/t/t.xls");
  EXPECT_EQ(WrittenName(TOutput::kCsv, "/t/c"), "/t/c.csv");
  EXPECT_EQ(WrittenName(TOutput::kCsv, "/t/c.CSV"), "/t/c.CSV");
  EXPECT_EQ(WrittenName(TOutput::kExcelFasce, "/t/f"), "/t/f.xls");
  EXPECT_EQ(WrittenName(TOutput::kRiepilogoVaccinabili, "/t/v"), "/t/v.pdf");
}

// The refusals against the window's own button rules: each kind radio
// clicked on a window, the rules of each command applied, and every file's
// button read. The summaries in the vitamin-D view are the refusals the
// buttons do not show: the end of any extraction enables "Riepilogo..." and
// the start of any eligible run shows "Stampa...", while a batch run keeps
// both summaries out of that view.
TEST(OfferedOutputs, FollowTheWindowsButtons) {
  using Click = void (TForm1::*)();
  // The array is indexed by the numeric value of TBatchKind, so the order of the radios must
  // follow the enum's.
  const Click clicks[] = {&TForm1::chk_influenzaClick,   &TForm1::chk_influenza_vit_DClick,
                          &TForm1::chk_pneumococcoClick, &TForm1::chk_meningococcoClick,
                          &TForm1::chk_tetanoClick,      &TForm1::chk_covidClick,
                          &TForm1::chk_zosterClick};
  // Seven kinds by three commands, each case on a new window so that no click or command carries
  // over.
  for (int k = 0; k < 7; ++k) {
    const auto kind = static_cast<TBatchKind>(k);
    for (int c = 0; c < 3; ++c) {
      const auto command = static_cast<TBatchCommand>(c);
      TForm1 w({});
      w.FCodiceRegione = "130";
      (w.*clicks[k])();
      const bool eligible = command == TBatchCommand::kVaccinabili;
      // Extractions always run; the eligible run runs only where the kind's click leaves the
      // Vaccinabili button visible and enabled.
      const bool runs = !eligible || (w.btn_vaccinabili.Visible && w.btn_vaccinabili.Enabled);
      // A command is refused exactly when it would not run, and the failure message names the
      // kind.
      EXPECT_EQ(CommandRefusal(command, kind).empty(), runs) << KindName(kind);
      if (!runs)
        continue;
      if (eligible)
        w.ApplyEligibleCommand();
      else
        w.ApplyVaccinationCommand(command == TBatchCommand::kEstraiNoVax);
      // A button counts only when it is both visible and enabled.
      auto usable = [](const TButton& b) { return b.Visible && b.Enabled; };
      const bool vitamin_d = kind == TBatchKind::kInfluenzaleVitD;
      // The vitamin-D view is kept out of both summaries even when their buttons are usable.
      const bool summary = !eligible && usable(w.btn_Salva) && !vitamin_d;
      const bool print = eligible && usable(w.btn_StampaVaccinabili) && !vitamin_d;
      // Only for influenza and pneumococcal kinds is kExcelFasce offered beside the print.
      const bool grouped = w.FTipoVaccino == tvInfluenza || w.FTipoVaccino == tvPneumococco;
      // "Copertura..." stands beside the eligible view's "Salva Excel...",
      // for influenza in both of its views.
      const bool coverage =
          eligible && usable(w.btn_Salva_Vaccinabili) && w.FTipoVaccino == tvInfluenza;
      // This is what the window offers for each output in this case; --excel-totali also needs a
      // kind that reports::IsGroupedKind accepts.
      const std::map<TOutput, bool> window = {
          {TOutput::kRiepilogo, summary},
          {TOutput::kExcelTotali, summary && reports::IsGroupedKind(w.FTipoVaccino)},
          {TOutput::kExcel, !eligible && usable(w.btn_save)},
          {TOutput::kCsv, !eligible && usable(w.btn_save_csv)},
          {TOutput::kRiepilogoVaccinabili, print},
          {TOutput::kExcelFasce, print && grouped},
          {TOutput::kExcelVaccinabili, eligible && usable(w.btn_Salva_Vaccinabili)},
          {TOutput::kCopertura, coverage},
          {TOutput::kDaChiamare, coverage},
      };
      // Both summaries are passed as also requested, so outputs that need one beside them, such as
      // --excel-totali with --riepilogo, are judged by command and kind alone.
      const std::set<TOutput> everything = {TOutput::kRiepilogo, TOutput::kRiepilogoVaccinabili};
      for (const auto& [output, offered] : window) {
        // An output is refused exactly when the window would not offer it; the failure message
        // names the option, command and kind.
        EXPECT_EQ(OutputRefusal(output, command, kind, everything).empty(), offered)
            << RuleOf(output).option << " " << CommandName(command) << " " << KindName(kind);
      }
    }
  }
}

}  // namespace
}  // namespace batch
