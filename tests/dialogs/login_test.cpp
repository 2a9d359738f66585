// The login (proceed) and its dialog (TfrmLogin) against the host server:
// accepted, refused, refused as not titolare, a server that cannot start,
// and the dialog's attempts, hourglass and cancelling.
#include <filesystem>
#include <fstream>
#include <functional>

#include "dialogs/dialog_fixture.h"
#include "host/fake_server.h"
#include "session/formLogin.h"
#include "session/login.h"

namespace {

using dialogs_test::HostTest;
using platform::MB_OK;

// The box text for a wrong password or an unknown user.
constexpr const char* kRefusedText = "ERRORE: Dati Utente o Password non riconosciuti.";
// The box text for a known user whose tipo is not exactly "T".
constexpr const char* kNotTitolareText = "ERRORE: Procedura riservata ai soli medici titolari.";

// Every case starts with titolare "rossi", password "segreta", userid U000001.
class LoginTest : public HostTest {
 protected:
  LoginTest() { add_doctor("rossi", "segreta", "U000001", "T"); }

  // The one box shown, or a failure when there were none or several.
  platform::ShownBox only_box() const {
    // EXPECT rather than ASSERT, so with no box a default ShownBox is returned and the caller's
    // checks fail on it; with several boxes the first one is returned.
    EXPECT_EQ(desktop_.boxes().size(), 1u);
    return desktop_.boxes().empty() ? platform::ShownBox{} : desktop_.boxes().front();
  }
};

// Login boxes carry the application caption and plain MB_OK.
void expect_box(const platform::ShownBox& box, const std::string& text) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, "Duziviz");
  EXPECT_EQ(box.kind, MB_OK);  // a plain box, not system-modal
}

// Taking the addresses of the accessors' results requires them to return references; the loop
// compares the seven fields without copying them.
void expect_empty(const TUser& user) {
  for (const std::string* field : {&user.Nome(), &user.Cognome(), &user.UserId(), &user.Tipo(),
                                   &user.CodiceFiscale(), &user.CodiceRegionale(), &user.Asl()}) {
    EXPECT_EQ(*field, "");
  }
}

TEST_F(LoginTest, AcceptedFillsTheUserInTheHostsOrderOfReads) {
  auto session = new_session();
  TUser user;
  EXPECT_TRUE(login::proceed("rossi", "segreta", user, *session));
  EXPECT_TRUE(desktop_.boxes().empty());
  EXPECT_TRUE(session->is_connesso());
  EXPECT_EQ(user.UserId(), "U000001");
  EXPECT_EQ(user.Tipo(), "T");
  EXPECT_EQ(user.CodiceRegionale(), "R123");
  EXPECT_EQ(user.CodiceFiscale(), "RSSMRA60A01H501U");
  EXPECT_EQ(user.Nome(), "Mario");
  EXPECT_EQ(user.Cognome(), "Rossi");
  EXPECT_EQ(user.Asl(), "201");

  // Each expected trace line is searched from where the previous one was found, so a missing line
  // or a changed order fails. The password appears masked.
  std::string log = trace();
  std::size_t previous = 0;
  for (const char* call :
       {"ole_zorvapat.connetti(rossi, ********) = ;",
        "ole_zorvapat.leggi_attributo(userid_utente) = U000001;",
        "ole_zorvapat.utente_leggi_attributo(tipo_zorva) = T;",
        "ole_zorvapat.utente_leggi_attributo(codice_regionale) = R123;",
        "ole_zorvapat.utente_leggi_attributo(codice_fiscale) = RSSMRA60A01H501U;",
        "ole_zorvapat.utente_leggi_attributo(nome) = Mario;",
        "ole_zorvapat.utente_leggi_attributo(cognome) = Rossi;",
        "ole_zorvapat.utente_leggi_attributo(asl_di_convenzione) = 201;"}) {
    std::size_t at = log.find(call, previous);
    ASSERT_NE(at, std::string::npos) << call << " missing or out of order in\n" << log;
    previous = at;
  }
}

TEST_F(LoginTest, WrongCredentialsAreRefusedWithOnePlainBox) {
  // An existing user with a wrong password and a login that does not exist must look the same to
  // the person logging in.
  const std::pair<const char*, const char*> cases[] = {{"rossi", "sbagliata"},
                                                       {"nessuno", "segreta"}};
  for (const auto& [name, password] : cases) {
    SCOPED_TRACE(name);
    // Records are cleared and a new session is made for each case, so only_box sees this case's
    // box alone.
    desktop_.clear_records();
    auto session = new_session();
    TUser user;
    EXPECT_FALSE(login::proceed(name, password, user, *session));
    expect_box(only_box(), kRefusedText);
    EXPECT_FALSE(session->is_connesso());
    expect_empty(user);
  }
}

TEST_F(LoginTest, OnlyAnUpperCaseTIsATitolare) {
  const struct {
    const char* login;
    const char* tipo;
    bool accepted;
  } cases[] = {
      {"maiuscola", "T", true},
      {"minuscola", "t", false},
      {"vuoto", "", false},
      {"medico", "M", false},
  };
  // The four doctors get userids U000002 to U000005, after rossi's U000001.
  int number = 2;
  for (const auto& c : cases)
    add_doctor(c.login, "parola", "U00000" + std::to_string(number++), c.tipo);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.login);
    desktop_.clear_records();
    auto session = new_session();
    TUser user;
    EXPECT_EQ(login::proceed(c.login, "parola", user, *session), c.accepted);
    if (c.accepted)
      EXPECT_TRUE(desktop_.boxes().empty());
    else
      expect_box(only_box(), kNotTitolareText);
    // Refused or not, the user was read and the session stays logged in.
    EXPECT_TRUE(session->is_connesso());
    EXPECT_EQ(user.Tipo(), c.tipo);
    EXPECT_EQ(user.Cognome(), "Rossi");
  }
}

TEST_F(LoginTest, NoInstallationPathInTheRegistryIsNotAWrongPassword) {
  // nullptr: the value is missing.
  for (const char* value : {static_cast<const char*>(nullptr), "", "  "}) {
    SCOPED_TRACE(value == nullptr ? "missing" : value);
    desktop_.clear_records();
    if (value == nullptr)
      installation_.remove_registry_value(test_support::kAppPathsKey, "Path");
    else
      installation_.set_app_path(value);
    auto session = new_session();
    TUser user;
    EXPECT_FALSE(login::proceed("rossi", "segreta", user, *session));
    expect_box(only_box(),
               "ERRORE: Impossibile avviare il server di Zorvane: il percorso di installazione "
               "di Zorvane non è presente nel registro (chiave HKEY_LOCAL_MACHINE\\SOFTWARE\\"
               "Microsoft\\Windows\\CurrentVersion\\App Paths\\ZORVANE.EXE, valore \"Path\").");
    // A pid of -1 means no server was started.
    EXPECT_EQ(session->pid_server(), -1);
    EXPECT_FALSE(session->is_connesso());
  }
}

TEST_F(LoginTest, MissingServerSaysWhereItWasLookedFor) {
  // With the executable removed, the message must name the full path that was tried.
  std::filesystem::remove(installation_.directory() + "zorvapat.exe");
  auto session = new_session();
  TUser user;
  EXPECT_FALSE(login::proceed("rossi", "segreta", user, *session));
  expect_box(only_box(), "ERRORE: Impossibile avviare il server di Zorvane: cercato in " +
                             installation_.directory() + "zorvapat.exe.");
  // The login was not attempted: the last failure is the server's start.
  EXPECT_EQ(session->ultimo_messaggio, "Error  -  Tzd_wrap_zorvapat.init(): eccezione");
  // No connetti request appears in the trace.
  EXPECT_TRUE(traced_calls("connetti").empty());
  EXPECT_FALSE(session->is_connesso());
}

// A host that fails while the login reads it is no wrong password, and no
// doctor with blank fields: the box says what happened, in the host's own
// words where it has them, and the login fails.
TEST_F(LoginTest, AHostThatFailsDuringTheLoginIsNoWrongPassword) {
  const std::string database = host_fixture::database_file(installation_.directory());
  const std::string marker = database + ".terminato";
  // Frames of a login: new (1), connetti (2), the probe and the new_object
  // of i_professionista (3, 4), the probe of the first read (5), the read (6).
  const auto end_at_frame = [&](const char* frame) {
    // INSERT OR REPLACE keeps a single row for the key, whatever an earlier case left, and the
    // marker file beside the database is deleted as well.
    db_.exec(std::string("INSERT OR REPLACE INTO proprieta_db VALUES "
                         "('termina_dopo_richieste', '") +
             frame + "')");
    std::filesystem::remove(marker);
  };
  const struct {
    const char* name;
    std::function<void()> spoil;
    std::string cause;
  } cases[] = {
      {"missing database", [&] { std::filesystem::rename(database, database + ".via"); },
       "il server di Zorvane ha segnalato un errore (database non trovato: " + database + ")"},
      {"no database",
       [&] {
         std::filesystem::rename(database, database + ".via");
         // The database's name now holds 4096 'x' bytes, while the real file waits under ".via".
         std::ofstream(database) << std::string(4096, 'x');
       },
       "il server di Zorvane ha segnalato un errore (database illeggibile: file is not a "
       "database)"},
      {"locked database", [&] { db_.lock(); },
       "il server di Zorvane ha segnalato un errore (database bloccato da un altro programma: "
       "database is locked)"},
      {"lost at a read", [&] { end_at_frame("6"); },
       "la connessione con il server di Zorvane si è interrotta"},
      {"started again before a read", [&] { end_at_frame("5"); },
       "la connessione con il server di Zorvane si è interrotta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    desktop_.clear_records();
    c.spoil();
    auto session = new_session();
    TUser user;
    // These failures must come out as kHostUnreadable, not as refused credentials.
    EXPECT_EQ(login::Attempt("rossi", "segreta", user, *session), login::TOutcome::kHostUnreadable);
    expect_box(only_box(), "ERRORE: Impossibile leggere i dati di Zorvane: " + c.cause + ".");
    // The session and its server go away before the installation is put back.
    session.reset();
    // The installation as it was, for the next case.
    if (std::filesystem::exists(database + ".via"))
      std::filesystem::rename(database + ".via", database);
    // Only the locked case holds a lock to release.
    if (std::string(c.name) == "locked database")
      db_.unlock();
    // Removes the termination row so the next case's server runs without it.
    db_.exec("DELETE FROM proprieta_db WHERE nome = 'termina_dopo_richieste'");
  }
}

// A server that stops answering in the middle of the login's reads.
TEST_F(LoginTest, AServerThatHangsDuringTheLoginSaysSo) {
  // The fake server hangs once, and a 300 ms limit makes the timeout arrive quickly.
  host_test::install_fake_server(installation_.directory());
  host_test::set_marker(installation_.directory(), "hang_once");
  auto session = new_session();
  session->set_tempo_limite(std::chrono::milliseconds(300));
  TUser user;
  EXPECT_EQ(login::Attempt("rossi", "segreta", user, *session), login::TOutcome::kHostUnreadable);
  expect_box(only_box(),
             "ERRORE: Impossibile leggere i dati di Zorvane: il server di Zorvane non ha risposto "
             "entro il tempo limite.");
}

// Records whether the hourglass was on when each box was shown.
class CursorDesktop : public platform::ScriptedDesktop {
 public:
  // Records the cursor state first, then delegates, so the box is still recorded the same way the
  // base desktop records it.
  int message_box(const std::string& text, const std::string& caption, unsigned kind) override {
    cursor_at_box.push_back(wait_cursor());
    return ScriptedDesktop::message_box(text, caption, kind);
  }
  std::vector<bool> cursor_at_box;
};

class LoginDialogTest : public LoginTest {
 protected:
  LoginDialogTest() { dialog_.Session = session_.get(); }

  // The checks after each attempt rely on clear_records emptying the boxes and the count of cursor
  // changes; cursor_at_box belongs to this test class and is not cleared by it.
  void attempt(const std::string& name, const std::string& password) {
    dialog_.editUtente = name;
    dialog_.editPassword = password;
    cursor_.clear_records();
    // OKClick returns whether the login was accepted.
    accepted_ = dialog_.OKClick();
  }

  // Installed after the fixture's scripted desktop, so it is the one in force.
  CursorDesktop cursor_;
  // Declared before dialog_, so the session outlives the dialog that points at it.
  std::unique_ptr<Tzd_wrap_zorvapat> session_ = new_session();
  TfrmLogin dialog_;
  bool accepted_ = false;
};

TEST_F(LoginDialogTest, ShowsItsTextsAndTheLastUserNameOfTheRegistry) {
  EXPECT_STREQ(TfrmLogin::kCaption, "Duziviz");
  EXPECT_STREQ(TfrmLogin::kLabelUtente, "Utente");
  EXPECT_STREQ(TfrmLogin::kLabelPassword, "Password");
  EXPECT_STREQ(TfrmLogin::kButtonOK, "&OK");
  EXPECT_STREQ(TfrmLogin::kButtonAnnulla, "&Annulla");
  EXPECT_STREQ(TfrmLogin::kStatusText, " Inserire Nome Utente e Password di Zorvane");
  EXPECT_EQ(dialog_.editUtente, "");
  EXPECT_EQ(dialog_.editPassword, "");
  EXPECT_EQ(dialog_.ModalResult(), TModalResult::None);

  // Each newly constructed dialog reads "ultimo_utente" from the registry; dots, blanks and
  // apostrophes in the name come through as stored.
  installation_.set_registry_value("SOFTWARE\\Brelloni", "ultimo_utente", "rossi");
  EXPECT_EQ(TfrmLogin().editUtente, "rossi");
  installation_.set_registry_value("SOFTWARE\\Brelloni", "ultimo_utente", "Dott. D'Angelo");
  EXPECT_EQ(TfrmLogin().editUtente, "Dott. D'Angelo");
}

TEST_F(LoginDialogTest, EachAttemptHasANewServerAndANewUserUntilOneIsAccepted) {
  add_doctor("medico", "parola", "U000002", "M");

  // A refused non-titolare keeps the dialog open and still exposes the user that was read, with
  // tipo "M".
  attempt("medico", "parola");
  EXPECT_FALSE(accepted_);
  EXPECT_EQ(dialog_.ModalResult(), TModalResult::None);
  ASSERT_EQ(cursor_.boxes().size(), 1u);
  EXPECT_EQ(cursor_.boxes()[0].text, kNotTitolareText);
  EXPECT_EQ(dialog_.User().Tipo(), "M");
  pid_t first_server = session_->pid_server();
  EXPECT_GT(first_server, 0);

  attempt("rossi", "sbagliata");
  EXPECT_FALSE(accepted_);
  EXPECT_EQ(dialog_.ModalResult(), TModalResult::None);
  ASSERT_EQ(cursor_.boxes().size(), 1u);
  EXPECT_EQ(cursor_.boxes()[0].text, kRefusedText);
  // A refused attempt starts from a new user, so nothing of the "medico" attempt remains.
  expect_empty(dialog_.User());  // not the previous attempt's user
  pid_t second_server = session_->pid_server();
  EXPECT_GT(second_server, 0);
  // Every attempt starts its own server, so the pids differ.
  EXPECT_NE(second_server, first_server);

  attempt("rossi", "segreta");
  EXPECT_TRUE(accepted_);
  EXPECT_EQ(dialog_.ModalResult(), TModalResult::Ok);
  EXPECT_TRUE(cursor_.boxes().empty());
  EXPECT_NE(session_->pid_server(), second_server);
  // Three attempts produce three connetti requests.
  EXPECT_EQ(traced_calls("connetti").size(), 3u);

  // TakeUser hands the accepted user over and leaves the dialog with an empty one.
  std::unique_ptr<TUser> user = dialog_.TakeUser();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->UserId(), "U000001");
  EXPECT_EQ(user->Tipo(), "T");
  expect_empty(dialog_.User());
}

TEST_F(LoginDialogTest, TheHourglassIsShownDuringTheAttemptAndGivenBack) {
  attempt("rossi", "sbagliata");
  // One box, shown while the hourglass was on. Afterwards it is off again after exactly two
  // changes, on and off, for a refused and for an accepted attempt alike.
  EXPECT_EQ(cursor_.cursor_at_box, std::vector<bool>{true});
  EXPECT_FALSE(cursor_.wait_cursor());
  EXPECT_EQ(cursor_.wait_cursor_changes(), 2);

  attempt("rossi", "segreta");
  EXPECT_TRUE(accepted_);
  EXPECT_FALSE(cursor_.wait_cursor());
  EXPECT_EQ(cursor_.wait_cursor_changes(), 2);
}

TEST_F(LoginDialogTest, CancellingClosesWithoutLoggingIn) {
  dialog_.editPassword = "segreta";
  // Annulla starts no server, shows no box and leaves the user empty, even with a password already
  // typed.
  dialog_.AnnullaClick();
  EXPECT_EQ(dialog_.ModalResult(), TModalResult::Cancel);
  EXPECT_EQ(session_->pid_server(), -1);
  EXPECT_TRUE(cursor_.boxes().empty());
  expect_empty(dialog_.User());
}

}  // namespace
