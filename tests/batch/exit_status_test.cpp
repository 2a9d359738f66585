// Every exit status of `vaccinazioni --batch`, each from the real program
// run as a scheduled job: no display, the password on standard input or in
// a file, and what stays written or unwritten in each case.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <utility>

#include "batch/batch_fixture.h"
#include "host/host_fixture.h"

namespace batch_test {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The server calls of the session trace after its first `offset` bytes
// ("ole_zorvapat.get_error();", ...): every call answered, each is one
// frame the server read. Not the creation and release of the server
// object, which send nothing of their own.
std::vector<std::string> TracedCalls(const std::string& trace, std::uintmax_t offset) {
  std::ifstream in(trace);
  in.seekg(static_cast<std::streamoff>(offset));
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("ole_zorvapat.");
    if (at != std::string::npos && std::islower(static_cast<unsigned char>(line[at + 13])))
      calls.push_back(line.substr(at));
  }
  return calls;
}

// The line that names a file written with some rows of the run.
bool SaysWrittenWithRows(const std::string& out, const std::string& file) {
  const std::string line = "Scritto " + file + ": ";
  const std::size_t at = out.find(line);
  if (at == std::string::npos)
    return false;
  const std::size_t end = out.find('\n', at);
  const std::string rows = out.substr(at + line.size(), end - at - line.size());
  return rows == "1 riga" || (rows.size() > 6 && rows.substr(rows.size() - 6) == " righe" &&
                              rows.find_first_not_of("0123456789") == rows.size() - 6);
}

class ExitStatusTest : public BatchTest {
 protected:
  // Makes the next server started in an installation end on reading its n-th
  // request frame (the property 'termina_dopo_richieste'); the property goes
  // when this does.
  class EndingServer {
   public:
    explicit EndingServer(std::string installation) : installation_(std::move(installation)) {}
    ~EndingServer() {
      Sql(installation_, "DELETE FROM proprieta_db WHERE nome = 'termina_dopo_richieste'");
      fs::remove(installation_ + "zorvane.db.terminato");
    }
    EndingServer(const EndingServer&) = delete;
    EndingServer& operator=(const EndingServer&) = delete;

    void At(int frame) const {
      Sql(installation_, "INSERT OR REPLACE INTO proprieta_db VALUES ('termina_dopo_richieste', '" +
                             std::to_string(frame) + "')");
      fs::remove(installation_ + "zorvane.db.terminato");
    }

   private:
    std::string installation_;
  };

  // A registry file that points at an installation directory without a server.
  std::string RegistryWithoutServer() const {
    const std::string empty = Out("vuota/");
    fs::create_directories(empty);
    std::string registry = Out("vuota.reg");
    std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                               "App Paths\\ZORVANE.EXE]\n\"Path\"=\"" +
                                   empty + ";\"\n";
    return registry;
  }
};

struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;
};

class RefusedBeforeTheLogin : public ExitStatusTest,
                              public ::testing::WithParamInterface<RefusedCase> {};

// Status 2 before any login: a login would have found no server (status 5).
TEST_P(RefusedBeforeTheLogin, ExitsTwoWithWhy) {
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments) {
    if (argument.rfind("OUT/", 0) == 0)
      argument = Out(argument.substr(4));
  }
  const ChildRun run =
      Batch(arguments, std::string(kPassword) + "\n", Environment(RegistryWithoutServer()));
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Has(run.err, GetParam().says)) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(Has(run.err, "Duziviz")) << "no login attempted";
  EXPECT_EQ(Listing(), (std::vector<std::string>{"vuota", "vuota.reg"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBeforeTheLogin,
    ::testing::Values(
        RefusedCase{"SummaryInTheVitaminDView",
                    {"--comando", "estrai", "--tipo", "influenzale-vit-d", "--excel", "OUT/e.xls",
                     "--riepilogo", "OUT/r.pdf"},
                    "vaccinazioni: --riepilogo non si scrive per --tipo influenzale-vit-d"},
        RefusedCase{"ValueMissing",
                    {"--comando", "estrai", "--excel"},
                    "vaccinazioni: L'opzione --excel vuole un valore.\n"},
        RefusedCase{
            "CoverageOfThePneumococcalKind",
            {"--comando", "vaccinabili", "--tipo", "pneumococcica", "--da-chiamare", "OUT/c.xls"},
            "vaccinazioni: --da-chiamare non si scrive per --tipo pneumococcica: la "
            "copertura si calcola solo per l'influenza"},
        RefusedCase{"PasswordOnTheCommandLine",
                    {"--comando", "estrai", "--excel", "OUT/e.xls", "--password", kPassword},
                    "vaccinazioni: Opzione sconosciuta: \"--password\"."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(ExitStatusTest, HelpInItalianOnStandardOutput) {
  const ChildRun run = Batch({"--help"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Uso: vaccinazioni --batch --comando COMANDO", 0), 0u) << run.out;
  EXPECT_TRUE(Has(run.out, "Esempio")) << run.out;
  EXPECT_EQ(run.err, "");
}

struct LoginCase {
  const char* name;
  const char* login;
  const char* password;
  const char* box;
};

class LoginRefused : public ExitStatusTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginRefused, ExitsThreeAndWritesNothing) {
  const ChildRun run = Batch({"--utente", GetParam().login, "--comando", "estrai", "--tipo",
                              "covid", "--excel", Out("covid.xls")},
                             std::string(GetParam().password) + "\n");
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_TRUE(Has(run.err, std::string("Duziviz: ") + GetParam().box + "\n")) << run.err;
  EXPECT_TRUE(Has(run.err, "vaccinazioni: accesso rifiutato.\n")) << run.err;
  EXPECT_TRUE(Listing().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginRefused,
    ::testing::Values(LoginCase{"WrongPassword", "dimatteo", "sbagliata",
                                "ERRORE: Dati Utente o Password non riconosciuti."},
                      LoginCase{"NotATitolare", "ferrante", "sostituto",
                                "ERRORE: Procedura riservata ai soli medici titolari."}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

TEST_F(ExitStatusTest, NoServerExitsFive) {
  const ChildRun run = Batch({"--comando", "estrai", "--excel", Out("e.xls")},
                             std::string(kPassword) + "\n", Environment(RegistryWithoutServer()));
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_TRUE(
      Has(run.err, "Duziviz: ERRORE: Impossibile avviare il server di Zorvane: cercato in "))
      << run.err;
  EXPECT_TRUE(Has(run.err, "vaccinazioni: il server di Zorvane non si è avviato.\n")) << run.err;
  EXPECT_FALSE(fs::exists(Out("e.xls")));
}

// FOP missing: the summary is not written (an older PDF of that name counts
// for nothing), the files after it still are.
TEST_F(ExitStatusTest, AFileNotWrittenExitsFourAndTheOthersAreWritten) {
  std::ofstream(Out("riepilogo.pdf")) << "earlier summary";
  const ChildRun run =
      Batch({"--utente", kTitolare, "--comando", "estrai", "--riepilogo", Out("riepilogo.pdf"),
             "--excel-totali", Out("totali.xls"), "--excel", Out("vaccinazioni")},
            std::string(kPassword) + "\n", Environment(registry_, "/nessun-fop-qui"));
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_TRUE(SaysWrittenWithRows(run.out, Out("totali.xls"))) << run.out;
  EXPECT_TRUE(SaysWrittenWithRows(run.out, Out("vaccinazioni.xls"))) << run.out;
  EXPECT_FALSE(Has(run.out, "riepilogo")) << run.out;
  EXPECT_TRUE(
      Has(run.err, "vaccinazioni: non scritto " + Out("riepilogo.pdf") + " (--riepilogo).\n"))
      << run.err;
  EXPECT_EQ(FileBytes(Out("riepilogo.pdf")), "earlier summary");
  EXPECT_GT(fs::file_size(Out("totali.xls")), 0u);
  EXPECT_GT(fs::file_size(Out("vaccinazioni.xls")), 0u);
}

// The same for the coverage PDF after an eligible run: the call list's
// workbook is still written.
TEST_F(ExitStatusTest, ACoveragePdfNotWrittenExitsFour) {
  const ChildRun run =
      Batch({"--utente", kTitolare, "--comando", "vaccinabili", "--copertura", Out("copertura.pdf"),
             "--da-chiamare", Out("chiamare")},
            std::string(kPassword) + "\n", Environment(registry_, "/nessun-fop-qui"));
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_TRUE(SaysWrittenWithRows(run.out, Out("chiamare.xls"))) << run.out;
  EXPECT_TRUE(
      Has(run.err, "vaccinazioni: non scritto " + Out("copertura.pdf") + " (--copertura).\n"))
      << run.err;
  EXPECT_FALSE(fs::exists(Out("copertura.pdf")));
}

// The host server ends in the middle of the extraction: it is started
// again, the run says it is incomplete, and nothing is written.
TEST_F(ExitStatusTest, AnIncompleteExtractionExitsSixAndWritesNothing) {
  const EndingServer ending(installation_);
  ending.At(200);
  const ChildRun run =
      Batch({"--utente", kTitolare, "--comando", "estrai", "--excel", Out("vaccinazioni.xls"),
             "--csv", Out("regione.csv"), "--comune", "068028"});
  EXPECT_EQ(run.status, 6) << run.err;
  EXPECT_TRUE(Has(run.err,
                  "Estrazione incompleta: La connessione con il server di Zorvane si è "
                  "interrotta durante l'estrazione: le righe estratte sono incomplete. "
                  "Ripetere l'estrazione.\n"))
      << run.err;
  EXPECT_TRUE(Has(run.err, "vaccinazioni: estrazione incompleta: nessun file scritto.\n"));
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Listing().empty());
}

// The host ends at each frame of the login in turn, from its first request
// to the last read before the command (the practice's municipality), and
// is started again by the session where it can be: the login fails with
// the host unreadable (status 5), and no command runs, so no file is
// written for a doctor, a region or a municipality read as blanks.
TEST_F(ExitStatusTest, AHostLostAtAnyFrameOfTheLoginExitsFiveAndRunsNoCommand) {
  const std::vector<std::string> arguments = {"--utente",
                                              kTitolare,
                                              "--comando",
                                              "estrai",
                                              "--excel",
                                              Out("vaccinazioni.xls"),
                                              "--csv",
                                              Out("regione.csv"),
                                              "--comune",
                                              "068028",
                                              "--anche-senza-lotto"};
  const std::string trace = installation_ + "Temp/Log/zorvapat.log";
  std::error_code no_trace_yet;
  const std::uintmax_t offset = fs::file_size(trace, no_trace_yet);
  ASSERT_EQ(Batch(arguments).status, 0);
  const std::vector<std::string> calls = TracedCalls(trace, no_trace_yet ? 0 : offset);
  // The login's last request: the name of the given municipality.
  const auto last = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
    return Has(call, "sql_into(zd_gate, SELECT dbvdescr");
  });
  ASSERT_NE(last, calls.end());
  const int frames = static_cast<int>(last - calls.begin()) + 1;
  RecordProperty("login_frames", frames);
  for (const std::string& name : Listing())
    fs::remove(Out(name));

  const EndingServer ending(installation_);
  for (int frame = 1; frame <= frames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ending.At(frame);
    const ChildRun run = Batch(arguments);
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(Has(run.err, "Estrazione")) << run.err;
    EXPECT_TRUE(Has(run.err, "vaccinazioni: il server di Zorvane non si è avviato.") ||
                Has(run.err, "vaccinazioni: impossibile leggere i dati di Zorvane"))
        << run.err;
    EXPECT_TRUE(Listing().empty());
  }
}

// Every page of the patients' table damaged, as a failing disk leaves
// them: no command takes an unreadable patient for none (an empty list
// written with status 0) or for another; each says what happened and
// writes nothing (status 6).
struct DamagedCase {
  const char* name;
  std::vector<std::string> arguments;
};

class DamagedPatients : public ExitStatusTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedPatients, ExitsSixAndWritesNothing) {
  const std::string practice = root_ + "/danneggiata-" + GetParam().name + "/";
  const std::string registry = WritePractice(practice);
  std::vector<std::string> fiscal_codes;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((practice + "zorvane.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(
        db, "SELECT codice_fiscale FROM pazienti",
        [](void* codes, int, char** values, char**) {
          static_cast<std::vector<std::string>*>(codes)->push_back(values[0]);
          return 0;
        },
        &fiscal_codes, nullptr);
    sqlite3_close(db);
  }
  ASSERT_GT(fiscal_codes.size(), 100u);
  int damaged = 0;
  for (const std::string& code : fiscal_codes)
    damaged += host_fixture::damage_page_holding(practice + "zorvane.db", code) > 0 ? 1 : 0;
  ASSERT_GT(damaged, 1);

  std::vector<std::string> arguments = {"--utente", "dimatteo"};
  for (const std::string& argument : GetParam().arguments)
    arguments.push_back(argument.rfind("OUT/", 0) == 0 ? Out(argument.substr(4)) : argument);
  const ChildRun run = Batch(arguments, "vaccini\n", Environment(registry));
  EXPECT_EQ(run.status, 6) << run.err;
  EXPECT_TRUE(Has(run.err,
                  "Estrazione incompleta: Il server di Zorvane ha segnalato un errore (database "
                  "danneggiato: database disk image is malformed) durante l'estrazione"))
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Listing().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DamagedPatients,
    ::testing::Values(
        DamagedCase{"estrai", {"--comando", "estrai", "--excel", "OUT/vaccinazioni.xls"}},
        DamagedCase{"vaccinabili",
                    {"--comando", "vaccinabili", "--excel-vaccinabili", "OUT/vaccinabili.xls"}}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// The campaign's vaccinations without an expiry: the regional file's
// question goes to standard error with its list and is answered No, and the
// file is not written (status 4), unless --anche-senza-lotto answers Yes.
TEST_F(ExitStatusTest, RowsWithoutALotExitFourUnlessAllowed) {
  const std::string database = installation_ + "zorvane.db";
  const std::string kept = root_ + "/zorvane.db.lotti";
  fs::copy_file(database, kept, fs::copy_options::overwrite_existing);
  struct Restore {
    const std::string& database;
    const std::string& kept;
    ~Restore() { fs::copy_file(kept, database, fs::copy_options::overwrite_existing); }
  } restore{database, kept};
  Sql(installation_, "UPDATE vaccinazioni SET data_scadenza_lotto = NULL");

  const std::vector<std::string> arguments = {"--utente", kTitolare, "--comando",
                                              "estrai",   "--csv",   Out("regione.csv"),
                                              "--comune", "068028"};
  const ChildRun refused = Batch(arguments);
  EXPECT_EQ(refused.status, 4) << refused.err;
  EXPECT_TRUE(Has(refused.err,
                  "export vaccinazioni: Vaccinazioni senza numero di lotto o senza data di "
                  "scadenza: "))
      << refused.err;
  EXPECT_TRUE(Has(refused.err, "Salvare comunque il file? (risposta: No)\n")) << refused.err;
  EXPECT_TRUE(Has(refused.err, "vaccinazioni: non scritto " + Out("regione.csv") + " (--csv).\n"))
      << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(Listing().empty());

  std::vector<std::string> allowed_arguments = arguments;
  allowed_arguments.push_back("--anche-senza-lotto");
  const ChildRun allowed = Batch(allowed_arguments);
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_TRUE(Has(allowed.err, "Salvare comunque il file? (risposta: S\u00EC)\n")) << allowed.err;
  EXPECT_TRUE(Has(allowed.err, "export vaccinazioni: Salvato in " + Out("regione.csv") + "\n"))
      << allowed.err;
  EXPECT_TRUE(SaysWrittenWithRows(allowed.out, Out("regione.csv"))) << allowed.out;
  EXPECT_EQ(Listing(), std::vector<std::string>{"regione.csv"});
}

// What only the host knows, refused after the login and before the
// extraction: on an older host in region "090".
TEST_F(ExitStatusTest, ChoicesTheHostDoesNotOfferExitTwo) {
  const std::string old_host = Out("vecchio/");
  const std::string registry = WritePractice(old_host, {"--old-host"});
  const std::vector<std::string> environment = Environment(registry);
  auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--utente", "dimatteo", "--comando", "estrai"});
    return Batch(arguments, "vaccini\n", environment);
  };

  ChildRun no_place = run({"--csv", Out("regione.csv")});
  EXPECT_EQ(no_place.status, 2) << no_place.err;
  EXPECT_TRUE(Has(no_place.err,
                  "nessun comune dell'ambulatorio memorizzato: indicarlo con "
                  "--comune CODICE.\n"))
      << no_place.err;
  ChildRun unknown_place = run({"--csv", Out("regione.csv"), "--comune", "001001"});
  EXPECT_EQ(unknown_place.status, 2) << unknown_place.err;
  EXPECT_TRUE(Has(unknown_place.err,
                  "--comune 001001: nessun comune con questo codice ISTAT "
                  "nella regione \"130\""))
      << unknown_place.err;
  ChildRun executor = run({"--esecutore", "--tipo", "covid", "--excel", Out("covid.xls")});
  EXPECT_EQ(executor.status, 2) << executor.err;
  EXPECT_TRUE(Has(executor.err,
                  "--esecutore: questo host (zorvapat.exe più vecchio di "
                  "13.39.46.128) non offre la scelta"))
      << executor.err;
  ChildRun titolare = run({"--titolare", "--tipo", "covid", "--excel", Out("covid.xls")});
  EXPECT_EQ(titolare.status, 0) << titolare.err;

  Sql(old_host, "UPDATE utenti SET codice_regione = '090'");
  ChildRun region = run({"--csv", Out("regione.csv"), "--comune", "068028"});
  EXPECT_EQ(region.status, 2) << region.err;
  EXPECT_TRUE(Has(region.err,
                  "--csv: il file regionale si salva solo nella regione \"130\"; la "
                  "regione dell'utente è \"090\".\n"))
      << region.err;
  EXPECT_FALSE(fs::exists(Out("regione.csv")));
}

// A period that ends before it begins once the window's defaults filled
// what was not given (from 31 August, to today): refused after the login,
// before the extraction, instead of an empty workbook with a reversed title.
struct PeriodCase {
  const char* name;
  std::vector<std::string> period;
  const char* says;
};

class PeriodReversedByTheDefaults : public ExitStatusTest,
                                    public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodReversedByTheDefaults, ExitsTwoAndRunsNothing) {
  std::vector<std::string> arguments = {"--utente", kTitolare, "--comando",
                                        "estrai",   "--excel", Out("vaccinazioni.xls")};
  arguments.insert(arguments.end(), GetParam().period.begin(), GetParam().period.end());
  const ChildRun run = Batch(arguments);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Has(run.err, std::string("vaccinazioni: Il periodo finisce prima di cominciare: ") +
                               GetParam().says))
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Listing().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodReversedByTheDefaults,
    ::testing::Values(PeriodCase{"OnlyDalAfterToday",
                                 {"--dal", "01/01/2100"},
                                 "--dal 01/01/2100 viene dopo la fine del periodo, oggi ("},
                      PeriodCase{"OnlyAlBeforeThe31stOfAugust",
                                 {"--al", "2000-01-01"},
                                 "--al 01/01/2000 viene prima dell'inizio del periodo, il 31/08/"}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

// A period without vaccinations: the files are written, and each says it
// holds no row, so that an empty export never reads as a normal one.
TEST_F(ExitStatusTest, AnEmptyOutputSaysItHoldsNoRow) {
  const ChildRun run = Batch({"--utente", kTitolare, "--comando", "estrai", "--dal", "01/01/2000",
                              "--al", "02/01/2000", "--excel", Out("vaccinazioni"), "--csv",
                              Out("regione"), "--comune", "068028"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Scritto " + Out("vaccinazioni.xls") + ": vuoto, nessuna riga\nScritto " +
                         Out("regione.csv") + ": vuoto, nessuna riga\n");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"regione.csv", "vaccinazioni.xls"}));
}

struct PasswordFileCase {
  const char* name;
  mode_t mode;
  bool warned;
};

class PasswordFile : public ExitStatusTest,
                     public ::testing::WithParamInterface<PasswordFileCase> {};

TEST_P(PasswordFile, IsReadWithAWarningWhenOthersMayReadIt) {
  const std::string file = Out("password");
  std::ofstream(file) << kPassword << "\n";
  chmod(file.c_str(), GetParam().mode);
  const ChildRun run = Batch({"--utente", kTitolare, "--file-password", file, "--comando", "estrai",
                              "--tipo", "covid", "--excel", Out("covid")},
                             "");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Scritto " + Out("covid.xls") + ": ", 0), 0u) << run.out;
  EXPECT_EQ(
      Has(run.err, "Attenzione: il file della password " + file + " è leggibile da altri utenti"),
      GetParam().warned)
      << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordFile,
                         ::testing::Values(PasswordFileCase{"OwnerOnly", 0600, false},
                                           PasswordFileCase{"ReadableByOthers", 0644, true}),
                         [](const ::testing::TestParamInfo<PasswordFileCase>& info) {
                           return std::string(info.param.name);
                         });

// At a terminal: a prompt, the password typed without echo, and the
// progress of the run on one line.
TEST_F(ExitStatusTest, AtATerminalThePasswordIsNotEchoedAndProgressShows) {
  ChildOptions options;
  options.program = Program();
  options.arguments = {
      "--batch", "--utente", kTitolare, "--comando", "estrai", "--excel", Out("vaccinazioni.xls")};
  options.environment = Environment(registry_);
  options.input = kPassword;
  const ChildRun run = RunOnTerminal(options, "Password: ");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(Has(run.out, "Password: ")) << run.out;
  EXPECT_FALSE(Has(run.out, kPassword)) << run.out;
  EXPECT_TRUE(Has(run.out, "\r1 di ")) << run.out;
  EXPECT_TRUE(Has(run.out, "Scritto " + Out("vaccinazioni.xls"))) << run.out;
}

// The same run without a terminal shows no progress.
TEST_F(ExitStatusTest, WithoutATerminalNoProgress) {
  const ChildRun run =
      Batch({"--utente", kTitolare, "--comando", "estrai", "--excel", Out("vaccinazioni.xls")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Has(run.err, " di ")) << run.err;
  EXPECT_FALSE(Has(run.err, "Password")) << run.err;
}

}  // namespace
}  // namespace batch_test
