// The session with the host's automation server "Zorvane.Server"
// (zorvapat.exe). It creates the server object, logs in with the doctor's
// host credentials and keeps them, forwards each request by name, writes a
// trace line for each successful call, and before every request probes the
// server and starts it again (logging in with the kept credentials) when it
// has gone away.
//
// No request raises: a failed request answers an empty text, false or 0,
// and records its message (see registra_messaggio). The session also keeps
// what the host failed (errori_host), so that a caller can tell an empty
// value from a failure, and the host's normal answers (the end of the
// patient list) from an error of its storage or a server that is gone.
//
// A request costs one round trip: the frame of the probe (get_error) and the
// frame of the request travel in one write, and the request's answer is read
// only once the probe has answered. When the probe fails, the server is
// started again and the request is sent again, alone, to the new server, as
// if the probe had gone first on its own.
//
// Several requests can share one round trip: a caller that knows the reads it
// is about to make announces them (annuncia), and their frames, each request
// with its probe, travel in one write. Each request is then called as usual,
// in the announced order, and reads its answers where one request at a time
// would have sent its frames: the server reads the same frames in the same
// order, so the answers, the trace lines, the messages and the restart of a
// server lost or hung at any of them are those of one request at a time.
//
// The trace switch is tested once per request, and the trace lines are built
// only when it is on.
#ifndef VACCINAZIONI_FOUNDATION_ZD_WRAP_ZORVAPAT_H_
#define VACCINAZIONI_FOUNDATION_ZD_WRAP_ZORVAPAT_H_

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/zd_wrap_log.h"
#include "platform/secret_text.h"
#include "platform/zorvane_server.h"

class Tzd_wrap_zorvapat {
 public:
  // One failure met with the host: a request that the server answered with
  // an error, or a server call that found the server gone, hung or unable
  // to start.
  struct TErroreHost {
    enum class TTipo {
      kNessuno,       // nothing failed
      kRisposta,      // the server answered an error (or an answer of no use): testo is its text
      kServerPerso,   // the server process ended, or there was none
      kTempoScaduto,  // no answer within the time limit: the server was ended
      kAvvioFallito,  // the server could not be started
    };
    TTipo tipo = TTipo::kNessuno;
    std::string membro;  // the server call that met it ("select_single", "get_error", ...)
    std::string testo;   // the server's own text, or what the session saw
  };

  // Creates the trace log (prefix "ZORVAPAT_", file log_directory() + "zorvapat.log").
  Tzd_wrap_zorvapat();
  // Logs out, releases the server object (its process ends) and stops the log.
  virtual ~Tzd_wrap_zorvapat();
  Tzd_wrap_zorvapat(const Tzd_wrap_zorvapat&) = delete;
  Tzd_wrap_zorvapat& operator=(const Tzd_wrap_zorvapat&) = delete;

  // Lifecycle and connection.
  bool init(const std::string& nome_applicazione, const std::string& parametro_applicazione);
  // Keeps the credentials for a restart: the password only here, in memory
  // left out of core dumps and wiped when the session ends.
  bool connetti(const std::string& utente, std::string_view password);
  bool disconnetti();
  bool _start();
  bool _stop();
  bool verifica_connessione();
  bool is_on();
  std::string get_hl_professionista();

  // Requests.
  bool select_single(const std::string& chiave);
  int carica(const std::string& criteri, const std::string& ordine);
  bool skip();
  std::string leggi_attributo(const std::string& nome);
  std::string utente_leggi_attributo(const std::string& nome);
  bool set_opzione(const std::string& a, const std::string& b, const std::string& c);
  std::string get_opzione(const std::string& a, const std::string& b);
  std::string new_object(const std::string& classe, const std::string& parametro);
  std::string call_method_pipe(const std::string& handle, const std::string& metodo,
                               const std::string& parametri);
  std::string risultato_accertamento(const std::string& a, const std::string& b);
  std::string destroy_object(const std::string& handle);
  std::string sql_into(const std::string& tag, const std::string& istruzione);

  // A read announced to annuncia: leggi_attributo(nome) is {"leggi_attributo",
  // {nome}}, call_method_pipe(h, m, p) is {"call_method_pipe", {h, m, p}}.
  struct TRichiesta {
    std::string_view membro;
    std::vector<std::string> argomenti;
  };
  // Sends the frames of the requests the caller is about to make for
  // certain, in that order, at once. Only requests that create or change
  // nothing on the host but the record or row current may be announced (the
  // attribute reads, "setrow", risultato_accertamento): a request made that
  // is not the next one announced lets the rest go, and their answers are
  // dropped unread. Sends nothing when there is no server; the requests then
  // go one at a time, as they do after a server was lost on the way.
  void annuncia(const std::vector<TRichiesta>& richieste);
  // With announcements off, annuncia sends nothing and every request goes
  // alone: for tests and benchmarks that compare the two. On by default.
  void set_annunci(bool attivi) { annunci_attivi_ = attivi; }

  // How many announced requests wait for their call.
  size_t annunciate() const { return annunciate_.size(); }
  // How many times announced requests were let go before their call (a
  // request not announced came first, or the server was lost); a caller
  // whose announcements match its requests keeps this unchanged.
  std::uint64_t annunci_lasciati() const { return annunci_lasciati_; }

  // Prefixes the text with its level (as debug_write does), shows it in a
  // plain box when mostra_messaggi is on, and keeps it in ultimo_messaggio.
  void registra_messaggio(const std::string& testo, int livello);

  bool is_connesso() const { return connesso; }

  // How many request operations (select_single ... sql_into, the new_object
  // of connetti included) were called, failed or not; for tests and benchmarks.
  std::uint64_t richieste() const { return richieste_; }

  // How many times the server was started again with the kept credentials;
  // a caller can compare it before and after a long run to learn that rows
  // may have been lost on the way.
  int riavvii() const { return riavvii_; }

  // How many failures were met with the host so far. Every failed request
  // counts at least one (a probe that found the server gone counts too), so
  // a caller that compares the count before and after a group of requests
  // learns whether each of them was answered.
  std::uint64_t errori_host() const { return errori_host_; }
  // The last failure; one of tipo kNessuno before the first.
  const TErroreHost& ultimo_errore_host() const { return ultimo_errore_; }

  // A caller that watches a group of requests needs the failure that broke
  // it, not the many that may follow from it (a server started again knows
  // none of the group's handles): from osserva_errori(n), n being the count
  // of failures then, until fine_osservazione(n), the first failure after
  // failure number n is kept, and primo_errore_dopo(n) answers it (one of
  // tipo kNessuno until then).
  void osserva_errori(std::uint64_t dopo);
  void fine_osservazione(std::uint64_t dopo);
  const TErroreHost& primo_errore_dopo(std::uint64_t dopo) const;

  // The time limit of each server call (30 s unless changed, e.g. by tests).
  void set_tempo_limite(std::chrono::milliseconds limite);
  // The process id of the server, -1 when there is none (for tests and diagnostics).
  pid_t pid_server() const;

  bool mostra_messaggi = false;
  std::string ultimo_messaggio;

 private:
  // One call by name on the server object; raises when there is none or the call fails.
  std::string chiama(std::string_view membro, const std::vector<std::string>& argomenti);
  // Keeps the failure that a call to `membro` raised (the exception in flight).
  void nota_errore(std::string_view membro);
  void nota_errore(TErroreHost::TTipo tipo, std::string_view membro, std::string testo);
  void traccia(const std::string& riga);
  void rilascia_server();
  // Steps 2 and 3 of every request: the probe and the server call, in one
  // round trip while the server answers the probe. False when the connection
  // could not be verified (the server is gone and could not be started
  // again); raises what the call raises. `tracciare`: the trace switch as the
  // request found it.
  bool chiama_dopo_sonda(std::string_view membro, const std::vector<std::string>& argomenti,
                         bool tracciare, std::string& risultato);
  // is_on with the request's frame in the same write (or announced before):
  // true when the probe answered, and the request's answer is then owed.
  bool sonda_con_richiesta(std::string_view membro, const std::vector<std::string>& argomenti,
                           bool tracciare);
  // True when the request is the next one announced, its frames already
  // sent; otherwise the announcement is let go.
  bool gia_inviata(std::string_view membro, const std::vector<std::string>& argomenti);
  // True when the trace lines of this request are to be written.
  bool traccia_attiva() const;
  // A request that answers a text: probe, call, trace; "" on failure.
  std::string richiesta(std::string_view membro, const std::vector<std::string>& argomenti);
  // A request whose answer is not used: probe, call, trace without result; false on failure.
  bool richiesta_senza_risultato(std::string_view membro,
                                 const std::vector<std::string>& argomenti);

  std::unique_ptr<platform::ZorvaneServer> ole_zorvapat;
  bool connesso = false;
  std::string nome_applicazione;
  std::string parametro_applicazione;
  std::string utente;
  platform::SecretText password;
  std::string hl_professionista;
  std::unique_ptr<Tzd_wrap_log> log;

  std::chrono::milliseconds tempo_limite_ = platform::ZorvaneServer::kDefaultTimeLimit;
  bool riavvio_in_corso_ = false;
  int riavvii_ = 0;
  std::uint64_t richieste_ = 0;
  std::uint64_t errori_host_ = 0;
  TErroreHost ultimo_errore_;
  // The watched numbers, each with the first failure after it.
  std::vector<std::pair<std::uint64_t, TErroreHost>> osservati_;
  // The requests announced and not yet called, in order; their frames (two
  // each, the probe's and the request's) were sent to ole_zorvapat.
  struct TAnnunciata {
    std::string membro;
    std::vector<std::string> argomenti;
  };
  std::deque<TAnnunciata> annunciate_;
  std::uint64_t annunci_lasciati_ = 0;
  bool annunci_attivi_ = true;
  void lascia_annunciate();
};

#endif  // VACCINAZIONI_FOUNDATION_ZD_WRAP_ZORVAPAT_H_
