#include "foundation/host_watch.h"

HostWatch::HostWatch(Tzd_wrap_zorvapat& session)
    : session_(session),
      restarts_(session.riavvii()),
      server_(session.pid_server()),
      failures_(session.errori_host()) {
  session_.osserva_errori(failures_);
}

HostWatch::~HostWatch() {
  session_.fine_osservazione(failures_);
}

bool HostWatch::intact() const {
  // A request whose server died fails before the restart, which only the
  // next request makes: the process id tells that at once.
  return session_.errori_host() == failures_ && session_.riavvii() == restarts_ &&
         session_.pid_server() == server_ && session_.is_connesso();
}

bool HostWatch::accept(std::string_view member, std::string_view answer) {
  if (session_.errori_host() != failures_ + 1)
    return false;
  const Tzd_wrap_zorvapat::TErroreHost& failure = session_.ultimo_errore_host();
  if (failure.tipo != Tzd_wrap_zorvapat::TErroreHost::TTipo::kRisposta ||
      failure.membro != member || failure.testo.compare(0, answer.size(), answer) != 0) {
    return false;
  }
  session_.fine_osservazione(failures_);
  ++failures_;
  session_.osserva_errori(failures_);
  return true;
}

std::string HostWatch::what_happened() const {
  using TTipo = Tzd_wrap_zorvapat::TErroreHost::TTipo;
  const Tzd_wrap_zorvapat::TErroreHost& first = session_.primo_errore_dopo(failures_);
  switch (first.tipo) {
    case TTipo::kRisposta:
      return "il server di Zorvane ha segnalato un errore (" + first.testo + ")";
    case TTipo::kTempoScaduto:
      return "il server di Zorvane non ha risposto entro il tempo limite";
    case TTipo::kAvvioFallito:
      return "il server di Zorvane non si è avviato (" + first.testo + ")";
    case TTipo::kServerPerso:
    case TTipo::kNessuno:
      break;
  }
  // Also a server started again, or logged out, with no failure noted.
  return "la connessione con il server di Zorvane si è interrotta";
}
