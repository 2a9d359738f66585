// The session with the host server: login, trace lines, restart of a server
// that has gone away, failure results and their messages.
#include "foundation/zd_wrap_zorvapat.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "host/fake_server.h"
#include "host/host_test_support.h"

namespace {

using host_test::PracticeTest;

bool reaped(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

class SessionTest : public PracticeTest {
 protected:
  SessionTest() {
    installation_.install_from_build("ridodove.dll");
    installation_.set_switch("log", "yes");
  }

  std::unique_ptr<Tzd_wrap_zorvapat> session(bool login = true) {
    auto s = std::make_unique<Tzd_wrap_zorvapat>();
    s->set_tempo_limite(std::chrono::seconds(10));
    if (login) {
      EXPECT_TRUE(s->init("Duziviz", ""));
      EXPECT_TRUE(s->connetti(practice::kLogin, practice::kPassword));
    }
    return s;
  }

  std::string trace() const {
    std::ifstream file(installation_.directory() + "Temp/Log/zorvapat.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  bool traced(const std::string& line) const { return trace().find(line) != std::string::npos; }
};

TEST_F(SessionTest, LoginAcceptedReadsTheUserAndTracesEveryCall) {
  auto s = session();
  EXPECT_TRUE(s->is_connesso());
  EXPECT_EQ(s->leggi_attributo("userid_utente"), practice::kUserId);
  EXPECT_EQ(s->utente_leggi_attributo("codice_regione"), "130");
  std::string handle = s->get_hl_professionista();
  EXPECT_FALSE(handle.empty());
  EXPECT_TRUE(s->set_opzione("macchina", "codice_comune_ambulatorio", "058091"));
  EXPECT_EQ(s->get_opzione("macchina", "codice_comune_ambulatorio"), "058091");
  pid_t pid = s->pid_server();
  s.reset();

  for (const std::string& line : std::vector<std::string>{
           "ole_zorvapat := CreateOleObject('Zorvane.Server');", "ole_zorvapat.new();",
           "ole_zorvapat.connetti(rossi, ********) = ;",
           "ole_zorvapat.new_object(i_professionista, ) = " + handle + ";",
           "ole_zorvapat.get_error();", "ole_zorvapat.leggi_attributo(userid_utente) = U000001;",
           "ole_zorvapat.utente_leggi_attributo(codice_regione) = 130;",
           "ole_zorvapat.set_opzione(macchina, codice_comune_ambulatorio, 058091);",
           "ole_zorvapat.get_opzione(macchina, codice_comune_ambulatorio) = 058091;",
           "ole_zorvapat.disconnetti();", "ole_zorvapat.Destroy();", "ole_zorvapat.Free();",
           "ole_zorvapat := Unassigned;"}) {
    EXPECT_TRUE(traced(line)) << line;
  }
  EXPECT_EQ(trace().find(practice::kPassword), std::string::npos);
  EXPECT_TRUE(reaped(pid));
}

TEST_F(SessionTest, LoginRefusedTracesTheServersTextButNeverThePassword) {
  const std::pair<std::string, std::string> refused[] = {{practice::kLogin, "sbagliata"},
                                                         {"nessuno", practice::kPassword}};
  for (const auto& [user, password] : refused) {
    auto s = session(false);
    ASSERT_TRUE(s->init("Duziviz", ""));
    EXPECT_FALSE(s->connetti(user, password));
    EXPECT_FALSE(s->is_connesso());
    EXPECT_EQ(s->ultimo_messaggio, "Error  -  Tzd_wrap_zorvapat.connetti(): errore in connessione");
    EXPECT_TRUE(traced("ole_zorvapat.connetti(" + user +
                       ", ********) = Utente o password non riconosciuti;"))
        << trace();
    EXPECT_EQ(trace().find(password), std::string::npos);
  }
}

TEST_F(SessionTest, ServerKilledBetweenTwoRequestsIsStartedAgain) {
  auto s = session();
  std::string old_handle = s->get_hl_professionista();
  pid_t old_pid = s->pid_server();
  ASSERT_EQ(kill(old_pid, SIGKILL), 0);

  EXPECT_EQ(s->leggi_attributo("userid_utente"), practice::kUserId);
  EXPECT_EQ(s->riavvii(), 1);
  EXPECT_TRUE(reaped(old_pid));
  EXPECT_GT(s->pid_server(), 0);
  EXPECT_NE(s->pid_server(), old_pid);
  std::string handle = s->get_hl_professionista();
  EXPECT_FALSE(handle.empty());
  EXPECT_NE(handle, old_handle);
  EXPECT_EQ(s->call_method_pipe(handle, "carica", "userid=U000002"), "1");
  EXPECT_EQ(s->call_method_pipe(handle, "leggi_attributo", "codice_fiscale"), "BNCLGU70B02F205X");
}

TEST_F(SessionTest, ServerThatStopsAnsweringIsReplacedAfterTheTimeLimit) {
  auto s = session();
  s->set_tempo_limite(std::chrono::milliseconds(300));
  pid_t stopped = s->pid_server();
  ASSERT_EQ(kill(stopped, SIGSTOP), 0);
  // The probe runs out of time; the request goes to a new server.
  EXPECT_EQ(s->leggi_attributo("userid_utente"), practice::kUserId);
  EXPECT_EQ(s->riavvii(), 1);
  EXPECT_TRUE(reaped(stopped));
}

TEST_F(SessionTest, RequestThatHangsFailsAndTheNextOneRestarts) {
  host_test::install_fake_server(installation_.directory());
  auto s = session();
  s->set_tempo_limite(std::chrono::milliseconds(300));
  host_test::set_marker(installation_.directory(), "hang_once");
  EXPECT_EQ(s->leggi_attributo("nome"), "");
  EXPECT_EQ(s->ultimo_messaggio, "Error  -  Tzd_wrap_zorvapat.leggi_attributo(): eccezione");
  EXPECT_EQ(s->riavvii(), 0);
  EXPECT_EQ(s->leggi_attributo("nome"), "valore");
  EXPECT_EQ(s->riavvii(), 1);
}

TEST_F(SessionTest, ServerThatDiesAtEveryLoginDoesNotRestartWithoutEnd) {
  host_test::install_fake_server(installation_.directory());
  host_test::set_marker(installation_.directory(), "exit_after_login");
  auto s = session();  // the probe inside the login's new_object restarts it once
  EXPECT_EQ(s->riavvii(), 1);
  EXPECT_EQ(s->leggi_attributo("nome"), "");
  EXPECT_EQ(s->riavvii(), 2);
  std::filesystem::remove(installation_.directory() + "exit_after_login");
  EXPECT_EQ(s->leggi_attributo("nome"), "valore");
}

TEST_F(SessionTest, RequestsBeforeAnyLoginFailQuietly) {
  auto s = session(false);
  EXPECT_EQ(s->leggi_attributo("userid_utente"), "");
  EXPECT_EQ(s->ultimo_messaggio, "Error  -  Tzd_wrap_zorvapat._start(): errore (1)");
  s->ultimo_messaggio.clear();
  EXPECT_EQ(s->carica("titolare=U000001", "alfabetico"), 0);
  EXPECT_FALSE(s->skip());
  EXPECT_FALSE(s->select_single("503031"));
  EXPECT_EQ(s->new_object("i_hl_dataset", "vaccino"), "");
  EXPECT_EQ(s->get_hl_professionista(), "");
  EXPECT_EQ(s->ultimo_messaggio, "Error  -  Tzd_wrap_zorvapat._start(): errore (1)");
  EXPECT_EQ(s->pid_server(), -1);
}

TEST_F(SessionTest, CallMethodPipeChecksRowCounts) {
  host_test::install_fake_server(installation_.directory());
  auto s = session();
  const struct {
    const char* method;
    const char* answer;  // the fake answers the parameters
    bool complains;
  } cases[] = {
      {"carica", "abc", true}, {"carica", "", true},     {"rowcount", "1x", true},
      {"carica", "12", false}, {"rowcount", "0", false}, {"setrow", "abc", false},
  };
  for (const auto& c : cases) {
    s->ultimo_messaggio.clear();
    EXPECT_EQ(s->call_method_pipe("H1", c.method, c.answer), c.answer);
    EXPECT_EQ(!s->ultimo_messaggio.empty(), c.complains) << c.method << " " << c.answer;
  }
  s->call_method_pipe("H1", "carica", "abc");
  EXPECT_EQ(s->ultimo_messaggio,
            "Error  -  Tzd_wrap_zorvapat.call_method_pipe(H1, carica, abc): eccezione: \r\n"
            "s_handle = H1\r\ns_metodo = carica\r\ns_lista_parametri = abc");
}

TEST_F(SessionTest, CaricaAnswersTheCountOrZero) {
  host_test::install_fake_server(installation_.directory());
  auto s = session();
  EXPECT_EQ(s->carica("7", ""), 7);
  EXPECT_TRUE(traced("ole_zorvapat.carica(7, ) = 7;"));
  EXPECT_EQ(s->ultimo_messaggio, "");
  for (const char* answer : {"abc", "", "3.5", "99999999999"}) {
    s->ultimo_messaggio.clear();
    EXPECT_EQ(s->carica(answer, "alfabetico"), 0) << answer;
    EXPECT_EQ(s->ultimo_messaggio, "Error  -  Tzd_wrap_zorvapat.carica(): eccezione") << answer;
  }
}

TEST_F(SessionTest, EmptyProfessionalHandleRestartsTheServerOnce) {
  host_test::install_fake_server(installation_.directory());
  host_test::set_marker(installation_.directory(), "no_handle");
  auto s = session();  // logged in, but the server gave no handle
  EXPECT_EQ(s->get_hl_professionista(), "");
  EXPECT_EQ(s->ultimo_messaggio,
            "Error  -  Tzd_wrap_zorvapat.get_hl_professionista(): problemi nella connessione al "
            "zorvapat.exe");
  std::filesystem::remove(installation_.directory() + "no_handle");
  std::string handle = s->get_hl_professionista();
  EXPECT_EQ(handle, "H" + std::to_string(s->pid_server()));
  EXPECT_EQ(s->ultimo_messaggio,
            "Info  -  Tzd_wrap_zorvapat.get_hl_professionista(): effettuato riavvio automatico del "
            "zorvapat.exe");
  EXPECT_EQ(s->get_hl_professionista(), handle);  // no further restart
}

// The host lost at an exact frame. A session that logs in sends new (1) and
// connetti (2), then each request with its probe: the new_object of
// i_professionista (3, 4) and the first leggi_attributo (5, 6).
TEST_F(SessionTest, HostLostAtTheProbeOrAtTheRequest) {
  const struct {
    const char* frame;
    const char* first_answer;
    int restarts_after_first;
  } cases[] = {
      {"5", practice::kUserId, 1},  // the probe finds no server: started again, then answered
      {"6", "", 0},                 // lost after its probe answered: the request fails
  };
  const std::string marker = installation_.directory() + "zorvane.db.terminato";
  for (const auto& c : cases) {
    std::filesystem::remove(marker);
    db_.exec(
        std::string("INSERT OR REPLACE INTO proprieta_db VALUES ('termina_dopo_richieste', '") +
        c.frame + "')");
    auto s = session();
    EXPECT_EQ(s->leggi_attributo("userid_utente"), c.first_answer) << c.frame;
    EXPECT_EQ(s->riavvii(), c.restarts_after_first) << c.frame;
    if (*c.first_answer == '\0') {
      EXPECT_EQ(s->ultimo_messaggio, "Error  -  Tzd_wrap_zorvapat.leggi_attributo(): eccezione");
    }
    EXPECT_EQ(s->leggi_attributo("userid_utente"), practice::kUserId) << c.frame;
    EXPECT_EQ(s->riavvii(), 1) << c.frame;
  }
}

TEST_F(SessionTest, CountsEveryRequestOperationCalledFailedOrNot) {
  using Request = std::function<void(Tzd_wrap_zorvapat&)>;
  const Request requests[] = {
      [](Tzd_wrap_zorvapat& s) { s.select_single(host_fixture::hex_key("P01")); },
      [](Tzd_wrap_zorvapat& s) { s.carica("titolare=U000001", "alfabetico"); },
      [](Tzd_wrap_zorvapat& s) { s.skip(); },
      [](Tzd_wrap_zorvapat& s) { s.leggi_attributo("cognome"); },
      [](Tzd_wrap_zorvapat& s) { s.utente_leggi_attributo("nome"); },
      [](Tzd_wrap_zorvapat& s) { s.set_opzione("macchina", "chiave", "valore"); },
      [](Tzd_wrap_zorvapat& s) { s.get_opzione("macchina", "chiave"); },
      [](Tzd_wrap_zorvapat& s) { s.new_object("i_hl_dataset", "vaccino"); },
      [](Tzd_wrap_zorvapat& s) { s.call_method_pipe("H", "rowcount", ""); },
      [](Tzd_wrap_zorvapat& s) { s.risultato_accertamento("3550", "-1"); },
      [](Tzd_wrap_zorvapat& s) { s.destroy_object("H"); },
      [](Tzd_wrap_zorvapat& s) { s.sql_into("zd_gate", "SELECT 1"); },
  };
  auto logged_in = session();
  EXPECT_EQ(logged_in->richieste(), 1u);  // the new_object of connetti
  auto never_logged_in = session(false);
  for (const Request& request : requests) {
    request(*logged_in);
    request(*never_logged_in);
  }
  EXPECT_EQ(logged_in->richieste(), 13u);
  EXPECT_EQ(never_logged_in->richieste(), 12u);
  logged_in->get_hl_professionista();  // not a request
  logged_in->is_on();
  EXPECT_EQ(logged_in->richieste(), 13u);
}

// What the session keeps of each failure: its kind, the server call that
// met it and the host's own text, so that a caller can tell an empty value,
// a normal answer of the host and a failure apart; and, for a caller that
// watches, the first failure rather than those that followed from it.
TEST_F(SessionTest, KeepsWhatTheHostFailedAndTheFirstFailureWatchedFor) {
  using TTipo = Tzd_wrap_zorvapat::TErroreHost::TTipo;
  const std::string server = installation_.directory() + "zorvapat.exe";
  const struct {
    const char* name;
    std::function<void(Tzd_wrap_zorvapat&)> fail;
    TTipo first;
    const char* first_call;
    std::string first_text;
    TTipo last;
  } cases[] = {
      {"error answer",
       [](Tzd_wrap_zorvapat& s) { EXPECT_FALSE(s.select_single(host_fixture::hex_key("P99"))); },
       TTipo::kRisposta, "select_single", "paziente non trovato: " + host_fixture::hex_key("P99"),
       TTipo::kRisposta},
      {"server killed",
       [](Tzd_wrap_zorvapat& s) {
         kill(s.pid_server(), SIGKILL);
         EXPECT_EQ(s.leggi_attributo("userid_utente"), practice::kUserId);  // started again
       },
       TTipo::kServerPerso, "get_error", "il server è terminato", TTipo::kServerPerso},
      {"server hung",
       [](Tzd_wrap_zorvapat& s) {
         s.set_tempo_limite(std::chrono::milliseconds(300));
         kill(s.pid_server(), SIGSTOP);
         EXPECT_EQ(s.leggi_attributo("userid_utente"), practice::kUserId);
       },
       TTipo::kTempoScaduto, "get_error", "il server non risponde entro il tempo limite",
       TTipo::kTempoScaduto},
      {"server that cannot start again",
       [&server](Tzd_wrap_zorvapat& s) {
         std::filesystem::rename(server, server + ".via");
         kill(s.pid_server(), SIGKILL);
         EXPECT_EQ(s.leggi_attributo("userid_utente"), "");
         std::filesystem::rename(server + ".via", server);
       },
       TTipo::kServerPerso, "get_error", "il server è terminato", TTipo::kAvvioFallito},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = session();
    const std::uint64_t before = s->errori_host();
    s->osserva_errori(before);
    EXPECT_EQ(s->get_opzione("macchina", "nessuna"), "");  // an empty value is no failure
    EXPECT_EQ(s->errori_host(), before);
    c.fail(*s);
    EXPECT_GT(s->errori_host(), before);
    const Tzd_wrap_zorvapat::TErroreHost& first = s->primo_errore_dopo(before);
    EXPECT_EQ(first.tipo, c.first);
    EXPECT_EQ(first.membro, c.first_call);
    EXPECT_EQ(first.testo, c.first_text);
    EXPECT_EQ(s->ultimo_errore_host().tipo, c.last);
    s->fine_osservazione(before);
    EXPECT_EQ(s->primo_errore_dopo(before).tipo, TTipo::kNessuno);
  }
}

// A row count that is no number is returned as the host's text, and counts
// as a failure: a caller must not take it for an empty list.
TEST_F(SessionTest, ARowCountThatIsNoNumberIsAFailure) {
  host_test::install_fake_server(installation_.directory());
  auto s = session();
  const std::uint64_t before = s->errori_host();
  EXPECT_EQ(s->call_method_pipe("H1", "carica", "12"), "12");
  EXPECT_EQ(s->errori_host(), before);
  EXPECT_EQ(s->call_method_pipe("H1", "carica", "abc"), "abc");
  EXPECT_EQ(s->errori_host(), before + 1);
  EXPECT_EQ(s->ultimo_errore_host().tipo, Tzd_wrap_zorvapat::TErroreHost::TTipo::kRisposta);
  EXPECT_EQ(s->ultimo_errore_host().testo, "numero di righe non valido: abc");
}

}  // namespace

// Requests announced together against the same requests one at a time, with
// the server ended or hung at each frame of the group: the same answers, the
// same trace, the same messages and restarts. The group mixes reads of the
// current record, a load that goes to the database and reads of its rows.
class AnnouncedRequests : public SessionTest {
 protected:
  struct Outcome {
    std::vector<std::string> answers;
    std::vector<std::string> calls;  // the session's traced server calls
    std::string last_message;
    int restarts = 0;
    std::uint64_t failures = 0;
    Tzd_wrap_zorvapat::TErroreHost::TTipo first_failure{};
  };

  // Plans the stop of the next server started: on reading frame n it ends,
  // or with `hang` it stops answering; 0 plans nothing.
  void stop_at_frame(int n, bool hang) {
    db_.exec(
        "DELETE FROM proprieta_db WHERE nome IN "
        "('termina_dopo_richieste', 'si_blocca_dopo_richieste')");
    if (n > 0)
      db_.set_property(hang ? "si_blocca_dopo_richieste" : "termina_dopo_richieste",
                       std::to_string(n));
    std::filesystem::remove(installation_.directory() + "zorvane.db.terminato");
  }

  Outcome run(bool announced) {
    const size_t traced = trace().size();
    auto s = session();
    s->set_tempo_limite(std::chrono::milliseconds(300));
    s->set_annunci(announced);
    const std::string h = s->get_hl_professionista();
    const std::uint64_t before = s->errori_host();
    s->osserva_errori(before);
    s->annuncia({{"leggi_attributo", {"userid_utente"}},
                 {"call_method_pipe", {h, "carica", "userid=U000002"}},
                 {"call_method_pipe", {h, "leggi_attributo", "codice_fiscale"}},
                 {"utente_leggi_attributo", {"codice_fiscale"}},
                 {"call_method_pipe", {h, "leggi_attributo", "cognome"}}});
    EXPECT_EQ(s->annunciate(), announced && s->pid_server() > 0 ? 5u : 0u);
    Outcome o;
    o.answers = {s->leggi_attributo("userid_utente"),
                 s->call_method_pipe(h, "carica", "userid=U000002"),
                 s->call_method_pipe(h, "leggi_attributo", "codice_fiscale"),
                 s->utente_leggi_attributo("codice_fiscale"),
                 s->call_method_pipe(h, "leggi_attributo", "cognome")};
    o.last_message = std::regex_replace(s->ultimo_messaggio, handle_text(), "H");
    o.restarts = s->riavvii();
    o.failures = s->errori_host() - before;
    o.first_failure = s->primo_errore_dopo(before).tipo;
    s->fine_osservazione(before);
    s.reset();
    o.calls = calls_after(traced);
    return o;
  }

  // The traced server calls after `offset` bytes of the trace, with every
  // handle (each server process has its own) written as "H".
  std::vector<std::string> calls_after(size_t offset) const {
    std::vector<std::string> calls;
    std::istringstream lines(trace().substr(offset));
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find("ole_zorvapat");
      if (at != std::string::npos)
        calls.push_back(std::regex_replace(line.substr(at), handle_text(), "H"));
    }
    return calls;
  }

  static const std::regex& handle_text() {
    static const std::regex handle("[0-9A-F]{8}-[0-9]+");
    return handle;
  }

  static void expect_same(const Outcome& one_at_a_time, const Outcome& announced) {
    EXPECT_EQ(announced.answers, one_at_a_time.answers);
    EXPECT_EQ(announced.calls, one_at_a_time.calls);
    EXPECT_EQ(announced.last_message, one_at_a_time.last_message);
    EXPECT_EQ(announced.restarts, one_at_a_time.restarts);
    EXPECT_EQ(announced.failures, one_at_a_time.failures);
    EXPECT_EQ(announced.first_failure, one_at_a_time.first_failure);
  }
};

TEST_F(AnnouncedRequests, AnswerAndTraceAsOneAtATimeWhereverTheServerEndsOrHangs) {
  stop_at_frame(0, false);
  const Outcome whole = run(false);
  expect_same(whole, run(true));
  // The professional U000002 is known by its fiscal code alone.
  ASSERT_EQ(whole.answers, (std::vector<std::string>{practice::kUserId, "1", "BNCLGU70B02F205X",
                                                     "RSSMRA60A01H501U", ""}));
  ASSERT_EQ(whole.failures, 0u);
  // Each traced call of the session is a frame the server read: the group's
  // ten frames (each request with its probe) are the last ten before the logout.
  const int calls = static_cast<int>(
      std::count_if(whole.calls.begin(), whole.calls.end(), [](const std::string& call) {
        return std::islower(static_cast<unsigned char>(call[13])) != 0;
      }));
  const int first = calls - 1 - 10 + 1;  // disconnetti is the last call
  for (bool hang : {false, true}) {
    for (int frame = first; frame < first + 10; ++frame) {
      SCOPED_TRACE((hang ? "hung at frame " : "ended at frame ") + std::to_string(frame));
      stop_at_frame(frame, hang);
      const Outcome one_at_a_time = run(false);
      EXPECT_GT(one_at_a_time.failures, 0u);  // the stop did happen inside the group
      stop_at_frame(frame, hang);
      expect_same(one_at_a_time, run(true));
    }
  }
}

// A request that is not the next one announced lets the announcement go:
// it is answered alone, and so are the requests announced after it.
TEST_F(AnnouncedRequests, ARequestNotAnnouncedLetsTheRestGo) {
  auto s = session();
  s->annuncia({{"leggi_attributo", {"userid_utente"}}, {"utente_leggi_attributo", {"cognome"}}});
  EXPECT_EQ(s->annunciate(), 2u);
  EXPECT_EQ(s->utente_leggi_attributo("nome"), "Mario");
  EXPECT_EQ(s->annunciate(), 0u);
  EXPECT_EQ(s->annunci_lasciati(), 1u);
  EXPECT_EQ(s->utente_leggi_attributo("cognome"), "Rossi");
  EXPECT_EQ(s->leggi_attributo("userid_utente"), practice::kUserId);
  EXPECT_EQ(s->errori_host(), 0u);
}

// The trace switch counts from the next request, whether it is changed in
// place or by a new file put in the place of the registry, between requests
// alone or between the requests of one announcement.
TEST_F(SessionTest, TheTraceSwitchCountsFromTheNextRequest) {
  auto s = session();
  const std::string line = "ole_zorvapat.utente_leggi_attributo(cognome) = Rossi;";
  auto lines = [&] {
    const std::string text = trace();
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      ++n;
    return n;
  };
  const char* switches[] = {"no", "yes", "yes", "", "yes", "YES", "yes"};
  for (bool announced : {false, true}) {
    SCOPED_TRACE(announced ? "announced" : "one at a time");
    if (announced) {
      std::vector<Tzd_wrap_zorvapat::TRichiesta> group(std::size(switches),
                                                       {"utente_leggi_attributo", {"cognome"}});
      s->annuncia(group);
    }
    for (const char* value : switches) {
      installation_.set_switch("log", value);
      const int before = lines();
      EXPECT_EQ(s->utente_leggi_attributo("cognome"), "Rossi");
      EXPECT_EQ(lines(), before + (std::string(value) == "yes" ? 1 : 0)) << value;
    }
    EXPECT_EQ(s->annunci_lasciati(), 0u);
  }
}
