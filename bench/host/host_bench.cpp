// Speed of the host server as the program meets it: requests on a patient and
// on a loaded dataset, measured beside a raw ping-pong of frames of the same
// sizes over the same kind of pipes, in the same run; and the time of loading
// 20,000 vaccinations.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/zd_wrap_zorvapat.h"
#include "host/host_fixture.h"
#include "platform/json_frame.h"
#include "platform/zorvane_server.h"
#include "support/test_installation.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPatients = 2000;
constexpr int kVaccinations = 20000;
constexpr int kRounds = 25;
constexpr int kCallsPerRound = 1000;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void build_practice(host_fixture::HostDatabase& db) {
  db.add_user("rossi", "segreta", {{"userid", "U000001"}, {"tipo_zorva", "T"}});
  db.exec("BEGIN");
  char id[16];
  for (int p = 0; p < kPatients; ++p) {
    std::snprintf(id, sizeof id, "P%06d", p);
    db.insert("pazienti", {{"id_paziente_zd", id},
                           {"titolare", "U000001"},
                           {"cognome", "Cognome" + std::to_string(p % 97)},
                           {"nome", "Nome" + std::to_string(p)},
                           {"data_nascita", "1950-01-01"},
                           {"data_scelta", "2000-01-01"}});
  }
  char vid[16];
  char date[16];
  for (int v = 0; v < kVaccinations; ++v) {
    std::snprintf(id, sizeof id, "P%06d", v % kPatients);
    std::snprintf(vid, sizeof vid, "V%06d", v);
    std::snprintf(date, sizeof date, "2015-%02d-%02d", 10 + v % 3, 1 + v % 28);
    db.insert("vaccinazioni", {{"id_vaccino_zd", vid},
                               {"id_paziente_zd", id},
                               {"codice_zd_vaccino", "0005"},
                               {"nome_vaccino", "Influenza"},
                               {"data_esecuzione", date},
                               {"id_inoculatore_zd", "U000001"},
                               {"codice_minsan", "012345678"},
                               {"nome_farmaco", "VAXIGRIP TETRA"},
                               {"lotto", "L" + std::to_string(v)},
                               {"data_scadenza_lotto", "2016-06-30"},
                               {"breve_nota_vaccino", "nota"}});
  }
  db.exec("COMMIT");
}

// A child of this process that answers each line with a fixed answer line,
// doing nothing else: the cost of the pipes and of the two processes alone.
class EchoProcess {
 public:
  explicit EchoProcess(const std::string& answer) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(in[1]);
      close(out[0]);
      serve(in[0], out[1], answer);
      _exit(0);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~EchoProcess() {
    close(to_);
    close(from_);
    waitpid(pid_, nullptr, 0);
  }

  void round_trip(const std::string& request) {
    write_all(to_, request);
    read_line(from_, buffer_);
  }

 private:
  static void write_all(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = write(fd, data.data() + done, data.size() - done);
      if (n <= 0)
        throw std::runtime_error("write");
      done += static_cast<size_t>(n);
    }
  }
  // Reads up to and including the next newline; false at end of input.
  static bool read_line(int fd, std::string& buffer) {
    for (;;) {
      size_t newline = buffer.find('\n');
      if (newline != std::string::npos) {
        buffer.erase(0, newline + 1);
        return true;
      }
      char chunk[65536];
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0)
        return false;
      buffer.append(chunk, static_cast<size_t>(n));
    }
  }
  static void serve(int in, int out, const std::string& answer) {
    std::string buffer;
    while (read_line(in, buffer))
      write_all(out, answer);
  }

  pid_t pid_;
  int to_;
  int from_;
  std::string buffer_;
};

// Microseconds per call of the rounds of one kind, in order of speed. The
// machine is shared, so a round may lose the processor for a while: the
// best round is the cost of the calls themselves.
struct Rounds {
  std::vector<double> micros;
  double best() const { return micros.front(); }
};

double micros_per_call(int calls, const std::function<void(int)>& body) {
  auto start = Clock::now();
  for (int i = 0; i < calls; ++i)
    body(i);
  return seconds_since(start) * 1e6 / calls;
}

// Alternates rounds of server calls with rounds of the raw ping-pong of the
// same request and answer frames, so that both meet the same load of the
// machine; the best rounds show the cost without interference.
void compare(const char* what, const std::function<void(int)>& server_call,
             const std::string& request, const std::string& reply) {
  EchoProcess echo(reply);
  Rounds server;
  Rounds raw;
  for (int i = 0; i < 1000; ++i) {
    server_call(i);
    echo.round_trip(request);
  }
  for (int round = 0; round < kRounds; ++round) {
    server.micros.push_back(micros_per_call(kCallsPerRound, server_call));
    raw.micros.push_back(micros_per_call(kCallsPerRound, [&](int) { echo.round_trip(request); }));
  }
  std::sort(server.micros.begin(), server.micros.end());
  std::sort(raw.micros.begin(), raw.micros.end());
  std::printf("%-40s %8.0f calls/s %6.2f us/call | raw %8.0f calls/s %6.2f us/call | ratio %.2f\n",
              what, 1e6 / server.best(), server.best(), 1e6 / raw.best(), raw.best(),
              server.best() / raw.best());
}

void run() {
  test_support::TestInstallation installation;
  installation.install_from_build("zorvapat.exe");
  installation.install_from_build("ridodove.dll");
  {
    host_fixture::HostDatabase db(host_fixture::database_file(installation.directory()));
    auto start = Clock::now();
    build_practice(db);
    std::printf("practice of %d patients and %d vaccinations built in %.2f s\n", kPatients,
                kVaccinations, seconds_since(start));
  }

  platform::ZorvaneServer server(installation.directory() + "zorvapat.exe");
  server.call("connetti", {"rossi", "segreta"});
  const std::string key = host_fixture::hex_key("P000042");
  server.call("select_single", {key});

  // A patient attribute.
  const std::string surname = server.call("leggi_attributo", {"cognome"});
  compare(
      "leggi_attributo(cognome) on a patient",
      [&](int) { server.call("leggi_attributo", {"cognome"}); },
      json_frame::request("leggi_attributo", {"cognome"}), json_frame::result(surname));

  // Loading the vaccinations of the period.
  const std::string filter =
      "codice=%|titolare=U000001|dalla_data=2015-09-01|alla_data=2016-01-31|"
      "filtro_vaccini_eseguiti";
  std::string handle = server.call("new_object", {"i_hl_dataset", "vaccino"});
  std::vector<double> loads;
  std::string rows;
  for (int i = 0; i < 7; ++i) {
    auto start = Clock::now();
    rows = server.call("call_method_pipe", {handle, "carica", filter});
    loads.push_back(seconds_since(start) * 1000);
  }
  std::sort(loads.begin(), loads.end());
  std::printf("carica of %s vaccinations: best %.1f ms, median %.1f ms (7 runs)\n", rows.c_str(),
              loads[0], loads[3]);

  // Walking the loaded dataset.
  const int row_count = std::stoi(rows);
  compare(
      "call_method_pipe setrow",
      [&](int i) {
        server.call("call_method_pipe", {handle, "setrow", std::to_string(i % row_count + 1)});
      },
      json_frame::request("call_method_pipe", {handle, "setrow", "12345"}), json_frame::result(""));
  const std::string lot = server.call("call_method_pipe", {handle, "leggi_attributo", "lotto"});
  compare(
      "call_method_pipe leggi_attributo(lotto)",
      [&](int) {
        server.call("call_method_pipe", {handle, "leggi_attributo", "lotto"});
      },
      json_frame::request("call_method_pipe", {handle, "leggi_attributo", "lotto"}),
      json_frame::result(lot));

  // The same patient attribute through the session, which probes the server
  // (get_error) before every request: two round trips per request.
  Tzd_wrap_zorvapat session;
  session.init("Duziviz", "");
  session.connetti("rossi", "segreta");
  session.select_single(key);
  std::vector<double> session_rounds;
  session_rounds.reserve(kRounds);
  for (int round = 0; round < kRounds; ++round) {
    session_rounds.push_back(
        micros_per_call(kCallsPerRound, [&](int) { session.leggi_attributo("cognome"); }));
  }
  std::sort(session_rounds.begin(), session_rounds.end());
  std::printf("%-40s %8.0f calls/s %6.2f us/call (two round trips: probe and request)\n",
              "session leggi_attributo(cognome)", 1e6 / session_rounds.front(),
              session_rounds.front());
}

}  // namespace

int main() {
  try {
    run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "host_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
