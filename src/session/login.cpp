#include "session/login.h"

#include <cstdint>
#include <exception>

#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "platform/desktop.h"

namespace login {
namespace {

void show(const std::string& text) {
  platform::desktop().message_box(text, kCaption, platform::MB_OK);
}

// The installation directory comes from the App Paths "Path" value; without
// it the server would be looked for at the root of the file system.
bool installation_known() {
  return !tools::is_blank(
      tools::reg_read_string(tools::reg_root_machine(), zd_tools::reg_app_paths_key, "Path"));
}

std::string missing_installation_message() {
  return std::string(
             "ERRORE: Impossibile avviare il server di Zorvane: il percorso di installazione "
             "di Zorvane non è presente nel registro (chiave HKEY_LOCAL_MACHINE\\") +
         zd_tools::reg_app_paths_key + ", valore \"Path\").";
}

std::string server_not_started_message(const std::string& executable) {
  return "ERRORE: Impossibile avviare il server di Zorvane: cercato in " + executable + ".";
}

// The order of the reads is the host's own: the user id first, then the
// user's attributes.
void read_user(TUser& user, Tzd_wrap_zorvapat& session) {
  user.SetUserId(session.leggi_attributo("userid_utente"));
  user.SetTipo(session.utente_leggi_attributo("tipo_zorva"));
  user.SetCodiceRegionale(session.utente_leggi_attributo("codice_regionale"));
  user.SetCodiceFiscale(session.utente_leggi_attributo("codice_fiscale"));
  user.SetNome(session.utente_leggi_attributo("nome"));
  user.SetCognome(session.utente_leggi_attributo("cognome"));
  user.SetAsl(session.utente_leggi_attributo("asl_di_convenzione"));
}

}  // namespace

TOutcome Attempt(const std::string& user_name, const std::string& password, TUser& user,
                 Tzd_wrap_zorvapat& session) {
  try {
    if (!installation_known()) {
      show(missing_installation_message());
      return TOutcome::kServerNotStarted;
    }
    if (!session.init("Duziviz", "")) {
      show(server_not_started_message(zd_tools::appl_directory() + "zorvapat.exe"));
      return TOutcome::kServerNotStarted;
    }
    // The new server, before anything is asked of it.
    const HostWatch reads(session);
    const std::uint64_t failures = session.errori_host();
    if (!session.connetti(user_name, password)) {
      // A refusal is the host's answer; a host that failed to answer has
      // not refused the password.
      if (session.errori_host() == failures) {
        show("ERRORE: Dati Utente o Password non riconosciuti.");
        return TOutcome::kRefused;
      }
      ShowHostUnreadable(reads);
      return TOutcome::kHostUnreadable;
    }
    read_user(user, session);
    if (!reads.intact()) {
      ShowHostUnreadable(reads);
      return TOutcome::kHostUnreadable;
    }
    if (user.Tipo() != "T") {
      show("ERRORE: Procedura riservata ai soli medici titolari.");
      return TOutcome::kRefused;
    }
    return TOutcome::kAccepted;
  } catch (const std::exception& e) {
    show(std::string("sFunz: proceed - Eccezione:") + e.what());
  } catch (...) {
    show("sFunz: proceed - Eccezione:");
  }
  return TOutcome::kHostUnreadable;
}

bool proceed(const std::string& user_name, const std::string& password, TUser& user,
             Tzd_wrap_zorvapat& session) {
  return Attempt(user_name, password, user, session) == TOutcome::kAccepted;
}

void ShowHostUnreadable(const HostWatch& watch) {
  show("ERRORE: Impossibile leggere i dati di Zorvane: " + watch.what_happened() + ".");
}

}  // namespace login
