// The requests of the host server, answered one at a time against the
// database: login, the logged-in user, the patient list and the current
// patient, host objects, assessments, options and sql_into.
#ifndef VACCINAZIONI_HOST_HOST_SERVER_H_
#define VACCINAZIONI_HOST_HOST_SERVER_H_

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/host_dataset.h"
#include "host/host_store.h"

namespace host {

// For tests that lose the host at an exact point: the number of the request
// frame on whose reading the server process ends as if killed, or stops
// answering as if stuck in a request (hang); frame 0 means never.
struct PlannedStop {
  unsigned long frame = 0;
  bool hang = false;
};

class HostServer {
 public:
  // The database is opened at the first request that needs it, so that a
  // server without its database still answers (with errors).
  explicit HostServer(std::string database_path);
  ~HostServer();
  HostServer(const HostServer&) = delete;
  HostServer& operator=(const HostServer&) = delete;

  // Answers the request `name` with its text arguments. Raises HostError
  // (or another exception) for an error answer.
  std::string answer(const std::string& name, const std::vector<std::string>& args);

  // True once "Destroy" or "Free" has been answered: the server then ends.
  bool finished() const { return finished_; }

  // For tests that lose the host at an exact point: the property
  // 'termina_dopo_richieste' (schema.sql), the number of the request frame on
  // whose reading this process ends as if killed, or else the property
  // 'si_blocca_dopo_richieste', the frame on whose reading it stops
  // answering. It holds only for the first server process of the
  // installation, which leaves the marker file <database>.terminato beside
  // the database; none for any later one, and when the property is missing
  // or not a positive number.
  PlannedStop planned_stop();

  using Args = std::vector<std::string>;

 private:
  using Record = std::vector<std::string>;
  enum class Current { kNone, kUser, kPatient };

  HostStore& store();
  void require_login() const;
  void clear_current();
  std::string new_handle();
  Dataset& object(const std::string& handle);

  void spend_a_password_check(const std::string& password);

  std::string nuovo(const Args& args);
  std::string connetti(const Args& args);
  std::string disconnetti(const Args& args);
  std::string get_error(const Args& args);
  std::string termina(const Args& args);
  std::string select_single(const Args& args);
  std::string carica(const Args& args);
  std::string skip(const Args& args);
  std::string leggi_attributo(const Args& args);
  std::string utente_leggi_attributo(const Args& args);
  std::string set_opzione(const Args& args);
  std::string get_opzione(const Args& args);
  std::string new_object(const Args& args);
  std::string call_method_pipe(const Args& args);
  std::string destroy_object(const Args& args);
  std::string risultato_accertamento(const Args& args);
  std::string sql_into(const Args& args);

  struct Request {
    const char* name;
    size_t min_args;
    size_t max_args;
    bool needs_login;
    std::string (HostServer::*handler)(const Args&);
  };
  static const Request kRequests[];

  std::string database_path_;
  std::unique_ptr<HostStore> store_;
  std::string last_error_;
  bool finished_ = false;

  bool logged_in_ = false;
  std::string user_id_;
  Record user_;  // the user attributes, in the order of the user columns

  Current current_ = Current::kNone;
  Record patient_;            // the current patient
  std::vector<Record> list_;  // the patient list of the last carica
  size_t list_position_ = 0;  // index in list_ of the current patient of the list

  std::string handle_prefix_;  // differs from one server process to the next
  unsigned long next_handle_ = 1;
  std::unordered_map<std::string, std::unique_ptr<Dataset>> objects_;
};

}  // namespace host

#endif  // VACCINAZIONI_HOST_HOST_SERVER_H_
