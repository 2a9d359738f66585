/*
 * Runs the session with the zorvapat.exe server. Each public request goes through richiesta,
 * richiesta_senza_risultato, carica or call_method_pipe. These count the request, read the trace
 * switch once, call chiama_dopo_sonda and write a trace line when the switch was on.
 * chiama_dopo_sonda sends the get_error probe and the request together (unless annuncia already
 * sent them, as gia_inviata checks), reads the probe's answer and then the request's. When the
 * probe fails it calls _start, which repeats init and connetti with the kept name, parameter, user
 * and password, and then sends the request alone. Every failure passes through nota_errore into
 * errori_host_, ultimo_errore_ and the watched slots, and the user-facing text goes through
 * registra_messaggio.
 */
#include "foundation/zd_wrap_zorvapat.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "platform/desktop.h"
#include "platform/text.h"

namespace {

// Builds the prefix of every message: "init" gives "Tzd_wrap_zorvapat.init()".
std::string nome_operazione(const char* operazione) {
  return std::string("Tzd_wrap_zorvapat.") + operazione + "()";
}

// "ole_zorvapat.<member>(<arguments joined by ", ">)", then " = " and the
// result when there is one, then ";".
std::string riga_traccia(std::string_view membro, const std::vector<std::string>& argomenti,
                         const std::string* risultato) {
  std::string riga = "ole_zorvapat.";
  riga += membro;
  riga += '(';
  // Separators go only between arguments: membro "m" with {"a", "b"} gives "ole_zorvapat.m(a, b)",
  // and with result "7" the line ends " = 7;".
  for (size_t i = 0; i < argomenti.size(); ++i) {
    if (i > 0)
      riga += ", ";
    riga += argomenti[i];
  }
  riga += ')';
  // A null result leaves out the " = " part, as requests whose answer is unused are traced.
  if (risultato != nullptr)
    riga += " = " + *risultato;
  riga += ';';
  return riga;
}

// A server answer read as an integer, as an automation variant converts a
// text: optional blanks and sign, decimal digits, 32 bits. Raises otherwise.
int intero(const std::string& testo) {
  // Only spaces are trimmed: " -12 " becomes "-12", the sign sets negativo and is skipped, and the
  // digits give 12, returned as -12. An empty text, or a sign alone, reaches the check below with
  // i == fine and raises invalid_argument.
  size_t i = 0;
  size_t fine = testo.size();
  while (i < fine && testo[i] == ' ')
    ++i;
  while (fine > i && testo[fine - 1] == ' ')
    --fine;
  bool negativo = i < fine && testo[i] == '-';
  if (i < fine && (testo[i] == '-' || testo[i] == '+'))
    ++i;
  if (i == fine)
    throw std::invalid_argument("valore non numerico: " + testo);
  long long valore = 0;
  for (; i < fine; ++i) {
    if (testo[i] < '0' || testo[i] > '9')
      throw std::invalid_argument("valore non numerico: " + testo);
    valore = valore * 10 + (testo[i] - '0');
    // The bound is one above INT_MAX so that "-2147483648" survives the loop; the check after the
    // sign is applied then rejects "2147483648" and "+2147483648".
    if (valore > static_cast<long long>(INT_MAX) + 1)
      throw std::out_of_range(testo);
  }
  if (negativo)
    valore = -valore;
  if (valore > INT_MAX)
    throw std::out_of_range(testo);
  return static_cast<int>(valore);
}

// The most requests announced at once: their frames and answers stay well
// within what the pipes hold, so that neither side waits on the other.
constexpr size_t kMaxAnnunciate = 64;

// The argument list of every get_error probe frame; it lives at namespace scope, so each Call that
// refers to it stays valid.
const std::vector<std::string> nessun_argomento;

// The message of the exception in flight; only inside a handler.
std::string testo_eccezione() {
  // Rethrows the current exception to read its message. Called with none in flight, throw; ends
  // the program through std::terminate.
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "errore sconosciuto";
  }
}

}  // namespace

// A log that fails to start raises nothing here; the wrapper stays created but closed, so its
// lines are dropped. mostra_messaggi is still false, so a failure here is only kept in
// ultimo_messaggio.
Tzd_wrap_zorvapat::Tzd_wrap_zorvapat() {
  mostra_messaggi = false;
  ultimo_messaggio.clear();
  try {
    log = std::make_unique<Tzd_wrap_log>();
    log->start("ZORVAPAT_", zd_tools::log_directory() + "zorvapat.log");
  } catch (...) {
    registra_messaggio(nome_operazione("create") + ": eccezione - impossibile creare gestore log",
                       zd_tools::kError);
  }
}

Tzd_wrap_zorvapat::~Tzd_wrap_zorvapat() {
  // disconnetti needs the server object, so it runs before rilascia_server; the log stops last so
  // that the Destroy and Free trace lines are still written.
  disconnetti();
  rilascia_server();
  try {
    if (log != nullptr)
      log->stop();
    log.reset();
  } catch (...) {
    // the session ends all the same
  }
}

void Tzd_wrap_zorvapat::registra_messaggio(const std::string& testo, int livello) {
  std::string messaggio = zd_tools::level_prefix(livello) + testo;
  if (mostra_messaggi)
    platform::desktop().message_box(messaggio, "Vaccinazioni", platform::MB_OK);
  // Overwritten on each call: only the latest message is kept.
  ultimo_messaggio = messaggio;
}

void Tzd_wrap_zorvapat::set_tempo_limite(std::chrono::milliseconds limite) {
  // Kept so that a server created later by init gets the same limit.
  tempo_limite_ = limite;
  if (ole_zorvapat != nullptr)
    ole_zorvapat->set_time_limit(limite);
}

pid_t Tzd_wrap_zorvapat::pid_server() const {
  // -1 also while a server object exists whose process is not running.
  return ole_zorvapat != nullptr && ole_zorvapat->running() ? ole_zorvapat->pid() : -1;
}

std::string Tzd_wrap_zorvapat::chiama(std::string_view membro,
                                      const std::vector<std::string>& argomenti) {
  // Raised like a failed call, so nota_errore sorts it by the error's timed_out and server_lost
  // flags.
  if (ole_zorvapat == nullptr)
    throw platform::ZorvaneServerError("oggetto server non assegnato", true);
  return ole_zorvapat->call(membro, argomenti);
}

void Tzd_wrap_zorvapat::nota_errore(std::string_view membro) {
  using TTipo = TErroreHost::TTipo;
  // Only valid inside a catch handler, since it rethrows. timed_out is tested first, so an error
  // with both flags set counts as kTempoScaduto.
  try {
    throw;
  } catch (const platform::ZorvaneServerError& e) {
    TTipo tipo = e.timed_out()     ? TTipo::kTempoScaduto
                 : e.server_lost() ? TTipo::kServerPerso
                                   : TTipo::kRisposta;
    nota_errore(tipo, membro, e.what());
  } catch (...) {
    // An answer the session could not use (a row count that is no number).
    nota_errore(TTipo::kRisposta, membro, testo_eccezione());
  }
}

void Tzd_wrap_zorvapat::nota_errore(TErroreHost::TTipo tipo, std::string_view membro,
                                    std::string testo) {
  ++errori_host_;
  ultimo_errore_.tipo = tipo;
  ultimo_errore_.membro = membro;
  ultimo_errore_.testo = std::move(testo);
  // A slot is filled by the first failure whose number is above its own: after osserva_errori(5)
  // with the count at 5, failure 6 fills it and later ones leave it. A slot watched from 3 while
  // the count is already 5 is filled by failure 6.
  for (auto& [dopo, primo] : osservati_) {
    if (primo.tipo == TErroreHost::TTipo::kNessuno && errori_host_ > dopo)
      primo = ultimo_errore_;
  }
}

void Tzd_wrap_zorvapat::osserva_errori(std::uint64_t dopo) {
  // Watching the same number twice adds two slots; fine_osservazione removes, and
  // primo_errore_dopo reads, only the first one that matches.
  osservati_.emplace_back(dopo, TErroreHost());
}

void Tzd_wrap_zorvapat::fine_osservazione(std::uint64_t dopo) {
  const auto osservato = std::find_if(osservati_.begin(), osservati_.end(),
                                      [dopo](const auto& o) { return o.first == dopo; });
  if (osservato != osservati_.end())
    osservati_.erase(osservato);
}

const Tzd_wrap_zorvapat::TErroreHost& Tzd_wrap_zorvapat::primo_errore_dopo(
    std::uint64_t dopo) const {
  // One shared kNessuno value, returned for numbers that are not watched.
  static const TErroreHost nessuno;
  for (const auto& [numero, primo] : osservati_) {
    if (numero == dopo)
      return primo;
  }
  return nessuno;
}

void Tzd_wrap_zorvapat::traccia(const std::string& riga) {
  // scrivi tests the switch on every line; the lifecycle calls use this, while requests test it
  // once through traccia_attiva.
  if (log != nullptr)
    log->scrivi(riga);
}

bool Tzd_wrap_zorvapat::traccia_attiva() const {
  return log != nullptr && log->attivo();
}

void Tzd_wrap_zorvapat::rilascia_server() {
  // Answers owed to announced frames belong to the server about to go, so the queue is dropped
  // first. An exception at Destroy or Free skips the remaining steps and leaves the object in
  // place.
  lascia_annunciate();
  if (ole_zorvapat == nullptr)
    return;
  try {
    ole_zorvapat->Destroy();
    traccia("ole_zorvapat.Destroy();");
    ole_zorvapat->Free();
    traccia("ole_zorvapat.Free();");
    ole_zorvapat.reset();
    traccia("ole_zorvapat := Unassigned;");
  } catch (...) {
    // a server that cannot be released is left to end with the program
  }
}

bool Tzd_wrap_zorvapat::init(const std::string& nome, const std::string& parametro) {
  // Kept so that _start can repeat init after the server is lost.
  nome_applicazione = nome;
  parametro_applicazione = parametro;
  lascia_annunciate();
  try {
    ole_zorvapat.reset();  // the earlier server object, if any, ends here
    // When construction raises, ole_zorvapat is left null, and every later chiama raises "oggetto
    // server non assegnato".
    ole_zorvapat = std::make_unique<platform::ZorvaneServer>(
        zd_tools::appl_directory() + "zorvapat.exe", tempo_limite_);
  } catch (...) {
    nota_errore(TErroreHost::TTipo::kAvvioFallito, "new", testo_eccezione());
    registra_messaggio(nome_operazione("init") + ": eccezione", zd_tools::kError);
    return false;
  }
  try {
    traccia("ole_zorvapat := CreateOleObject('Zorvane.Server');");
    // "new" goes straight through chiama, without a probe, and is not counted in richieste_.
    chiama("new", {});
    traccia("ole_zorvapat.new();");
    return true;
  } catch (...) {
    nota_errore("new");
    registra_messaggio(nome_operazione("init") + ": eccezione", zd_tools::kError);
    return false;
  }
}

bool Tzd_wrap_zorvapat::connetti(const std::string& u, std::string_view p) {
  // The user and password are kept before the call, even one that fails, so that _start can use
  // them later.
  utente = u;
  // The request's own copy of the password is wiped once it is sent.
  std::vector<std::string> argomenti;
  // Wipes the request's copies on both paths, after the send or in the handler.
  auto cancella_argomenti = [&argomenti] {
    for (std::string& argomento : argomenti)
      platform::wipe(argomento);
  };
  try {
    password.assign(p);
    argomenti.reserve(2);
    argomenti.emplace_back(u);
    argomenti.emplace_back(password.view());
    std::string risultato = chiama("connetti", argomenti);
    cancella_argomenti();
    // The password never reaches the log.
    traccia(riga_traccia("connetti", {u, "********"}, &risultato));
    // A blank answer means the login succeeded; any other text counts as a login failure.
    if (!tools::is_blank(risultato)) {
      connesso = false;
      registra_messaggio(nome_operazione("connetti") + ": errore in connessione", zd_tools::kError);
      return false;
    }
    connesso = true;
  } catch (...) {
    cancella_argomenti();
    nota_errore("connetti");
    registra_messaggio(nome_operazione("connetti") + ": eccezione", zd_tools::kError);
    return false;
  }
  try {
    // new_object is a counted request that answers "" when it fails rather than raising, so
    // connetti can return true with an empty hl_professionista; get_hl_professionista detects that
    // case.
    hl_professionista = new_object("i_professionista", "");
  } catch (...) {
    registra_messaggio(nome_operazione("connetti") + ": eccezione in new_object()",
                       zd_tools::kError);
    return false;
  }
  return true;
}

bool Tzd_wrap_zorvapat::disconnetti() {
  if (connesso) {
    try {
      // A failed logout is neither traced nor recorded, and the session is marked logged out all
      // the same.
      chiama("disconnetti", {});
      traccia("ole_zorvapat.disconnetti();");
    } catch (...) {
      // logged out all the same
    }
    connesso = false;
  }
  return true;
}

bool Tzd_wrap_zorvapat::_start() {
  try {
    // Credentials come only from an earlier connetti; blank ones fail at once, without touching
    // the server.
    if (tools::is_blank(utente) || text::is_blank(password.view())) {
      connesso = false;
      registra_messaggio(nome_operazione("_start") + ": errore (1)", zd_tools::kError);
      return false;
    }
  } catch (...) {
    registra_messaggio(nome_operazione("_start") + ": eccezione (1)", zd_tools::kError);
    return false;
  }
  try {
    // A probe made while starting again must not start yet another server.
    riavvio_in_corso_ = true;
    bool avviato =
        init(nome_applicazione, parametro_applicazione) && connetti(utente, password.view());
    riavvio_in_corso_ = false;
    if (!avviato) {
      connesso = false;
      registra_messaggio(nome_operazione("_start") + ": errore (2)", zd_tools::kError);
      return false;
    }
  } catch (...) {
    riavvio_in_corso_ = false;
    registra_messaggio(nome_operazione("_start") + ": eccezione (2)", zd_tools::kError);
    return false;
  }
  // Counts only restarts that succeeded.
  ++riavvii_;
  return true;
}

bool Tzd_wrap_zorvapat::_stop() {
  if (connesso) {
    disconnetti();
    connesso = false;
  }
  rilascia_server();
  return true;
}

bool Tzd_wrap_zorvapat::is_on() {
  try {
    // A separate round trip. A failure is recorded as a get_error failure, so a lost server counts
    // in errori_host even when the restart that follows succeeds.
    chiama("get_error", {});
    traccia("ole_zorvapat.get_error();");
    return true;
  } catch (...) {
    nota_errore("get_error");
    return false;
  }
}

bool Tzd_wrap_zorvapat::verifica_connessione() {
  if (is_on())
    return true;
  // During _start, a probe that fails inside init or connetti reports failure instead of starting
  // another server.
  if (riavvio_in_corso_)
    return false;
  return _start();
}

std::string Tzd_wrap_zorvapat::get_hl_professionista() {
  const std::string nome = nome_operazione("get_hl_professionista");
  if (!verifica_connessione())
    return "";
  try {
    // An empty handle after a good probe means connetti's new_object failed. One stop and start
    // runs connetti again, and with it new_object.
    if (tools::is_blank(hl_professionista)) {
      _stop();
      _start();
      if (tools::is_blank(hl_professionista)) {
        registra_messaggio(nome + ": problemi nella connessione al zorvapat.exe", zd_tools::kError);
        return "";
      }
      registra_messaggio(nome + ": effettuato riavvio automatico del zorvapat.exe",
                         zd_tools::kInfo);
    }
  } catch (...) {
    registra_messaggio(nome + ": eccezione in new_object()", zd_tools::kError);
    return "";
  }
  return hl_professionista;
}

void Tzd_wrap_zorvapat::lascia_annunciate() {
  // An empty queue counts nothing; dropping a queue of any length counts once, so dropping three
  // requests adds 1.
  if (annunciate_.empty())
    return;
  annunciate_.clear();
  ++annunci_lasciati_;
}

void Tzd_wrap_zorvapat::annuncia(const std::vector<TRichiesta>& richieste) {
  lascia_annunciate();  // answers still owed to an earlier announcement are dropped
  if (!annunci_attivi_ || ole_zorvapat == nullptr || !ole_zorvapat->running())
    return;
  // Only the first 64 requests are sent. With 70 requests, 128 frames go in one write; requests 65
  // to 70 later find the queue empty and go one at a time, without raising annunci_lasciati.
  const size_t quante = std::min(richieste.size(), kMaxAnnunciate);
  std::vector<platform::ZorvaneServer::Call> chiamate;
  chiamate.reserve(2 * quante);
  for (size_t i = 0; i < quante; ++i) {
    chiamate.push_back({"get_error", nessun_argomento});
    chiamate.push_back({richieste[i].membro, richieste[i].argomenti});
  }
  try {
    ole_zorvapat->send(chiamate);
  } catch (...) {
    // Nothing announced: the first request meets the failure and handles it
    // as one request at a time does.
    return;
  }
  // Queued only after the send succeeded. The name is copied because TRichiesta holds only a view.
  for (size_t i = 0; i < quante; ++i)
    annunciate_.push_back({std::string(richieste[i].membro), richieste[i].argomenti});
}

bool Tzd_wrap_zorvapat::gia_inviata(std::string_view membro,
                                    const std::vector<std::string>& argomenti) {
  if (annunciate_.empty())
    return false;
  // The server that took the frames still owes their answers, and this is
  // the request announced next.
  const TAnnunciata& prossima = annunciate_.front();
  // owed() must be exactly two per queued request (6 for 3 queued); otherwise an answer was read
  // or lost since the send. Any mismatch, of count, name or arguments, drops the whole rest of the
  // queue.
  if (ole_zorvapat == nullptr || ole_zorvapat->owed() != 2 * annunciate_.size() ||
      prossima.membro != membro || prossima.argomenti != argomenti) {
    lascia_annunciate();
    return false;
  }
  annunciate_.pop_front();
  return true;
}

bool Tzd_wrap_zorvapat::sonda_con_richiesta(std::string_view membro,
                                            const std::vector<std::string>& argomenti,
                                            bool tracciare) {
  if (ole_zorvapat == nullptr)
    return false;
  try {
    // When the frames were not announced, the probe's frame and the request's frame go out in one
    // send.
    if (!gia_inviata(membro, argomenti))
      ole_zorvapat->send({{"get_error", nessun_argomento}, {membro, argomenti}});
    // Reads only the probe's answer; the request's answer stays owed for chiama_dopo_sonda.
    ole_zorvapat->answer();
    if (tracciare)
      log->scrivi_attivo("ole_zorvapat.get_error();");
    return true;
  } catch (...) {
    // The request's answer, if any comes, is dropped: a server that failed
    // the probe is replaced before anything else is asked of it.
    nota_errore("get_error");
    return false;
  }
}

bool Tzd_wrap_zorvapat::chiama_dopo_sonda(std::string_view membro,
                                          const std::vector<std::string>& argomenti, bool tracciare,
                                          std::string& risultato) {
  if (sonda_con_richiesta(membro, argomenti, tracciare)) {
    // The answer owed by the frame sent with the probe.
    risultato = ole_zorvapat->answer();
    return true;
  }
  // As verifica_connessione after a failed is_on.
  if (riavvio_in_corso_ || !_start())
    return false;
  risultato = chiama(membro, argomenti);
  return true;
}

std::string Tzd_wrap_zorvapat::richiesta(std::string_view membro,
                                         const std::vector<std::string>& argomenti) {
  // Counted before the try, so failed requests count too.
  ++richieste_;
  try {
    const bool tracciare = traccia_attiva();
    std::string risultato;
    if (!chiama_dopo_sonda(membro, argomenti, tracciare, risultato))
      return "";
    if (tracciare)
      log->scrivi_attivo(riga_traccia(membro, argomenti, &risultato));
    return risultato;
  } catch (...) {
    nota_errore(membro);
    registra_messaggio(std::string("Tzd_wrap_zorvapat.").append(membro) + "(): eccezione",
                       zd_tools::kError);
    return "";
  }
}

bool Tzd_wrap_zorvapat::richiesta_senza_risultato(std::string_view membro,
                                                  const std::vector<std::string>& argomenti) {
  ++richieste_;
  try {
    const bool tracciare = traccia_attiva();
    std::string risultato;
    if (!chiama_dopo_sonda(membro, argomenti, tracciare, risultato))
      return false;
    if (tracciare)
      log->scrivi_attivo(riga_traccia(membro, argomenti, nullptr));
    return true;
  } catch (...) {
    nota_errore(membro);
    registra_messaggio(std::string("Tzd_wrap_zorvapat.").append(membro) + "(): eccezione",
                       zd_tools::kError);
    return false;
  }
}

// select_single and skip drop the server's answer; only a failure shows, as false.
bool Tzd_wrap_zorvapat::select_single(const std::string& chiave) {
  return richiesta_senza_risultato("select_single", {chiave});
}

int Tzd_wrap_zorvapat::carica(const std::string& criteri, const std::string& ordine) {
  ++richieste_;
  try {
    const bool tracciare = traccia_attiva();
    std::string risposta;
    if (!chiama_dopo_sonda("carica", {criteri, ordine}, tracciare, risposta))
      return 0;
    // An answer that is no number raises in intero. The handler below records it as kRisposta,
    // with intero's message, and returns 0.
    int righe = intero(risposta);
    if (tracciare) {
      // The trace shows the converted count: an answer " 12" is traced as " = 12".
      std::string testo = std::to_string(righe);
      log->scrivi_attivo(riga_traccia("carica", {criteri, ordine}, &testo));
    }
    return righe;
  } catch (...) {
    nota_errore("carica");
    registra_messaggio(nome_operazione("carica") + ": eccezione", zd_tools::kError);
    return 0;
  }
}

bool Tzd_wrap_zorvapat::skip() {
  return richiesta_senza_risultato("skip", {});
}

// For annuncia, the announced arguments must equal {nome} exactly, or gia_inviata lets the queue
// go.
std::string Tzd_wrap_zorvapat::leggi_attributo(const std::string& nome) {
  return richiesta("leggi_attributo", {nome});
}

std::string Tzd_wrap_zorvapat::utente_leggi_attributo(const std::string& nome) {
  return richiesta("utente_leggi_attributo", {nome});
}

bool Tzd_wrap_zorvapat::set_opzione(const std::string& a, const std::string& b,
                                    const std::string& c) {
  return richiesta_senza_risultato("set_opzione", {a, b, c});
}

std::string Tzd_wrap_zorvapat::get_opzione(const std::string& a, const std::string& b) {
  return richiesta("get_opzione", {a, b});
}

std::string Tzd_wrap_zorvapat::new_object(const std::string& classe, const std::string& parametro) {
  return richiesta("new_object", {classe, parametro});
}

std::string Tzd_wrap_zorvapat::call_method_pipe(const std::string& handle,
                                                const std::string& metodo,
                                                const std::string& parametri) {
  ++richieste_;
  // The name text carries the arguments; it is built only for a message.
  auto nome = [&] {
    return "Tzd_wrap_zorvapat.call_method_pipe(" + handle + ", " + metodo + ", " + parametri + ")";
  };
  const std::vector<std::string> argomenti = {handle, metodo, parametri};
  std::string risultato;
  try {
    const bool tracciare = traccia_attiva();
    if (!chiama_dopo_sonda("call_method_pipe", argomenti, tracciare, risultato))
      return "";
    if (tracciare)
      log->scrivi_attivo(riga_traccia("call_method_pipe", argomenti, &risultato));
  } catch (...) {
    nota_errore("call_method_pipe");
    registra_messaggio(nome() + ": eccezione", zd_tools::kError);
    return "";
  }
  // Checked after the trace line is written and outside the try, so an invalid count is recorded
  // here rather than by the handler.
  if (metodo == "carica" || metodo == "rowcount") {
    // The answer must be a row count; it is returned even when it is not,
    // and counts as a failure.
    tools::pop_last_error();
    tools::string2int(risultato, 10);
    if (tools::is_blank(risultato) || !tools::pop_last_error().empty()) {
      nota_errore(TErroreHost::TTipo::kRisposta, "call_method_pipe",
                  "numero di righe non valido: " + risultato);
      registra_messaggio(nome() + ": eccezione: " + "\r\n" + "s_handle = " + handle + "\r\n" +
                             "s_metodo = " + metodo + "\r\n" + "s_lista_parametri = " + parametri,
                         zd_tools::kError);
    }
  }
  return risultato;
}

std::string Tzd_wrap_zorvapat::risultato_accertamento(const std::string& a, const std::string& b) {
  return richiesta("risultato_accertamento", {a, b});
}

std::string Tzd_wrap_zorvapat::destroy_object(const std::string& handle) {
  return richiesta("destroy_object", {handle});
}

std::string Tzd_wrap_zorvapat::sql_into(const std::string& tag, const std::string& istruzione) {
  return richiesta("sql_into", {tag, istruzione});
}
