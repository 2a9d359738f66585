// Speed of the host server as the program meets it, for each placement of the
// two processes (the same CPU, different CPUs, left to the scheduler), all in
// one run:
//   raw      a ping-pong of the same request and answer frames between two
//            processes over two pipes, doing nothing else;
//   call     one call of the client (platform::ZorvaneServer);
//   session  one whole request of the session (Tzd_wrap_zorvapat), its probe
//            included;
//   walk     the vaccinations of the 20,000-patient demo practice walked as an
//            extraction walks them, reading the attributes it reads.
// and the ratios to the raw round trip of the same placement. The machine may
// be shared, so every measure is repeated: best, median and worst are printed.
//
//   host_bench [--walks N] [--rounds N] [--placements same,different,free]
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/demo_practice.h"
#include "bench/support/echo_peer.h"
#include "bench/support/timing.h"
#include "demo/generator.h"
#include "foundation/tools.h"
#include "foundation/zd_wrap_zorvapat.h"
#include "platform/json_frame.h"
#include "platform/zorvane_server.h"
#include "support/test_installation.h"

namespace {

using bench_support::Clock;
using bench_support::EchoPeer;
using bench_support::seconds_since;

constexpr int kPatients = 20000;
constexpr int kCallsPerRound = 2000;

struct Options {
  int walks = 3;
  int rounds = 15;
  std::vector<std::string> placements = {"same", "different", "free"};
};

// Best, median and worst of repeated measures.
struct Spread {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  double at(double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(
        std::lround(fraction * static_cast<double>(values.size() - 1)))];
  }
  double best() { return at(0); }
  double median() { return at(0.5); }
  double worst() { return at(1); }
};

// Placement of the benchmark and of a peer process (the echo, the server).
// "same": both on CPU 0; "different": the benchmark on CPU 0, the peer on
// CPU 1; "free": both anywhere.
cpu_set_t cpus_of(const std::string& placement, bool peer) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (placement == "free") {
    for (int cpu = 0; cpu < CPU_SETSIZE && cpu < 2; ++cpu)
      CPU_SET(cpu, &set);
  } else {
    CPU_SET(peer && placement == "different" ? 1 : 0, &set);
  }
  return set;
}

void place(pid_t pid, const std::string& placement, bool peer) {
  cpu_set_t set = cpus_of(placement, peer);
  if (sched_setaffinity(pid, sizeof set, &set) != 0)
    throw std::runtime_error(std::string("sched_setaffinity: ") + std::strerror(errno));
}

double micros_per_call(int calls, const std::function<void()>& body) {
  auto start = Clock::now();
  for (int i = 0; i < calls; ++i)
    body();
  return seconds_since(start) * 1e6 / calls;
}

// CPU time (user and system) of a process so far, in milliseconds.
double cpu_millis(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos)
    return 0;
  // Fields after the name: state is field 3; utime and stime are 14 and 15.
  std::vector<std::string> fields;
  size_t start = close + 2;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos)
      end = text.size();
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() < 13)
    return 0;
  double ticks = std::stod(fields[11]) + std::stod(fields[12]);
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The vaccinations of the titolare over the whole demo period, read as the
// extraction reads them: the tests that may skip a row first, then every
// field of a kept row, the prescriber's fiscal code through the cache.
class Walk {
 public:
  explicit Walk(Tzd_wrap_zorvapat& session) : s_(session) {}

  // Walks once; answers the number of requests made.
  long run(const std::string& user_id) {
    requests_ = 0;
    std::string h1 = request([&] { return s_.new_object("i_hl_dataset", "vaccino"); });
    std::string hv = request([&] { return s_.new_object("i_vaccino", ""); });
    std::string h = h1;
    if (!tools::is_blank(hv)) {
      request([&] { return s_.destroy_object(h1); });
      h = hv;
    }
    const bool i_vaccino = h == hv;
    const std::string filter = "codice=%|titolare=" + user_id +
                               "|dalla_data=2013-09-01|alla_data=2016-07-31|"
                               "filtro_vaccini_eseguiti";
    const int rows =
        tools::string2int(request([&] { return s_.call_method_pipe(h, "carica", filter); }), 10);
    rows_ = rows;
    std::string prescriber;
    for (int i = 1; i <= rows; ++i) {
      request([&] { return s_.call_method_pipe(h, "setrow", std::to_string(i)); });
      row(h, "codice_zd_vaccino");
      std::string key = tools::string2hex(row(h, "id_paziente_zd"));
      ++requests_;
      s_.select_single(key);
      if (row(h, "vaccino_flag_vari") == "X")
        continue;
      row(h, "data_esecuzione");
      patient("data_scelta");
      patient("data_revoca");
      patient("id_paziente_zd");
      row(h, "id_vaccino_zd");
      for (const char* name :
           {"codice_fiscale", "cognome", "nome", "sesso", "residenza_comune", "data_nascita",
            "telefono", "persona\\telefono_cellulare", "persona\\domicilio\\indirizzo\\via_piazza",
            "persona\\domicilio\\indirizzo\\numero_civico", "persona\\domicilio\\indirizzo\\cap",
            "persona\\domicilio\\indirizzo\\comune",
            "persona\\domicilio\\indirizzo\\sigla_provincia", "persona\\e-mail"}) {
        patient(name);
      }
      for (const char* name :
           {"codice_minsan", "nome_farmaco", "lotto_e_scadenza", "numero_richiamo"})
        row(h, name);
      if (i_vaccino) {
        for (const char* name : {"codice_zd_categoria_rischio_vaccino_sani",
                                 "codice_reg_zd_categoria_rischio_vaccino_sani",
                                 "codice_zd_categoria_rischio_vaccino_cond",
                                 "codice_reg_zd_categoria_rischio_vaccino_cond",
                                 "descrizione_zd_categoria_rischio_vaccino_sani",
                                 "descrizione_zd_categoria_rischio_vaccino_cond"}) {
          row(h, name);
        }
      }
      for (const char* name : {"nome_categoria_rischio_vaccino",
                               "codice_zd_categoria_rischio_vaccino", "breve_nota_vaccino"}) {
        row(h, name);
      }
      std::string p = row(h, "id_inoculatore_zd");
      if (!p.empty() && p != prescriber) {
        prescriber = p;
        std::string ph = s_.get_hl_professionista();
        std::string id = p.size() == 7 ? tools::string2hex(p) : p;
        request([&] { return s_.call_method_pipe(ph, "carica", "userid=" + id); });
        request([&] { return s_.call_method_pipe(ph, "leggi_attributo", "codice_fiscale"); });
      }
      for (const char* name :
           {"luogo_esecuzione", "vaccino_fornito_da_asl", "data_scadenza_lotto", "lotto"}) {
        row(h, name);
      }
    }
    request([&] { return s_.destroy_object(h); });
    return requests_;
  }

  int rows() const { return rows_; }

 private:
  template <typename Body>
  std::string request(Body body) {
    ++requests_;
    return body();
  }
  std::string row(const std::string& h, const char* name) {
    return request([&] { return s_.call_method_pipe(h, "leggi_attributo", name); });
  }
  std::string patient(const char* name) {
    return request([&] { return s_.leggi_attributo(name); });
  }

  Tzd_wrap_zorvapat& s_;
  long requests_ = 0;
  int rows_ = 0;
};

struct Practice {
  std::string login;
  std::string password;
  std::string user_id = "U000001";
  std::string patient_key;
};

Practice install_practice(test_support::TestInstallation& installation) {
  demo::PracticeOptions options;
  options.patients = kPatients;
  options.reference = demo::make_date(2016, 1, 15);
  const demo::DemoSummary summary = bench_support::write_demo_practice(installation, options);
  Practice practice;
  practice.login = summary.titolare_login;
  practice.password = summary.titolare_password;
  return practice;
}

void print_spread(const char* what, Spread& s, double raw_best, double raw_median) {
  std::printf("  %-9s best %7.2f  median %7.2f  worst %8.2f us | x raw: best %5.2f  median %5.2f\n",
              what, s.best(), s.median(), s.worst(), s.best() / raw_best, s.median() / raw_median);
}

// The medians of one placement, for the summary at the end.
struct Summary {
  std::string placement;
  double raw = 0, call = 0, session = 0, walk_seconds = 0, walk_micros = 0;
};

Summary run_placement(const std::string& placement, const Practice& practice,
                      const std::string& executable, const Options& options) {
  place(0, placement, false);
  std::printf("\n[%s]%s\n", placement.c_str(),
              placement == "same"        ? " benchmark and peer on CPU 0"
              : placement == "different" ? " benchmark on CPU 0, peer on CPU 1"
                                         : " both left to the scheduler");

  platform::ZorvaneServer server(executable);
  place(server.pid(), placement, true);
  server.call("connetti", {practice.login, practice.password});
  // A patient of the practice made current for the patient attribute.
  server.call("carica", {"titolare=" + practice.user_id, "alfabetico"});
  const std::string surname = server.call("leggi_attributo", {"cognome"});
  const std::string patient_id = server.call("leggi_attributo", {"id_paziente_zd"});

  Tzd_wrap_zorvapat session;
  session.init("Duziviz", "");
  session.connetti(practice.login, practice.password);
  place(session.pid_server(), placement, true);
  session.select_single(tools::string2hex(patient_id));

  EchoPeer echo(json_frame::result(surname));
  place(echo.pid(), placement, true);
  const std::string request = json_frame::request("leggi_attributo", {"cognome"});

  Spread raw, call, whole;
  for (int i = 0; i < 500; ++i) {
    echo.round_trip(request);
    server.call("leggi_attributo", {"cognome"});
    session.leggi_attributo("cognome");
  }
  // Rounds of each kind alternate, so that all meet the same load of the machine.
  for (int round = 0; round < options.rounds; ++round) {
    raw.add(micros_per_call(kCallsPerRound, [&] { echo.round_trip(request); }));
    call.add(micros_per_call(kCallsPerRound, [&] { server.call("leggi_attributo", {"cognome"}); }));
    whole.add(micros_per_call(kCallsPerRound, [&] { session.leggi_attributo("cognome"); }));
  }
  const double raw_best = raw.best();
  const double raw_median = raw.median();
  print_spread("raw", raw, raw_best, raw_median);
  print_spread("call", call, raw_best, raw_median);
  print_spread("session", whole, raw_best, raw_median);

  // CPU that the program and its server use while the program is idle.
  const double client_before = cpu_millis(getpid());
  const double server_before = cpu_millis(session.pid_server());
  usleep(1000000);
  std::printf("  idle 1 s after a request: program %.0f ms CPU, server %.0f ms CPU\n",
              cpu_millis(getpid()) - client_before,
              cpu_millis(session.pid_server()) - server_before);

  Walk walk(session);
  Spread walk_seconds, walk_micros;
  long requests = 0;
  for (int i = 0; i < options.walks; ++i) {
    auto start = Clock::now();
    requests = walk.run(practice.user_id);
    double seconds = seconds_since(start);
    walk_seconds.add(seconds);
    walk_micros.add(seconds * 1e6 / static_cast<double>(requests));
  }
  Summary summary{placement, raw_median, call.median(), whole.median(), 0, 0};
  if (options.walks > 0) {
    std::printf(
        "  walk of %d vaccinations, %ld requests: best %.2f s  median %.2f s  worst %.2f s\n",
        walk.rows(), requests, walk_seconds.best(), walk_seconds.median(), walk_seconds.worst());
    print_spread("walk/req", walk_micros, raw_best, raw_median);
    summary.walk_seconds = walk_seconds.median();
    summary.walk_micros = walk_micros.median();
  }
  return summary;
}

void print_summary(const std::vector<Summary>& rows) {
  std::printf(
      "\nmedians        raw us  call us  session us  session/raw  walk s  walk us/req  walk/raw\n");
  double fastest = 0, slowest = 0;
  for (const Summary& r : rows) {
    std::printf("%-12s %8.2f %8.2f %11.2f %12.2f %7.2f %12.2f %9.2f\n", r.placement.c_str(), r.raw,
                r.call, r.session, r.session / r.raw, r.walk_seconds, r.walk_micros,
                r.walk_micros / r.raw);
    if (r.walk_seconds > 0) {
      fastest = fastest == 0 ? r.walk_seconds : std::min(fastest, r.walk_seconds);
      slowest = std::max(slowest, r.walk_seconds);
    }
  }
  if (fastest > 0)
    std::printf("slowest walk / fastest walk: %.2f\n", slowest / fastest);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--walks") {
      options.walks = std::atoi(argv[i + 1]);
    } else if (option == "--rounds") {
      options.rounds = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--placements") {
      options.placements.clear();
      std::string list = argv[i + 1];
      size_t start = 0;
      while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
          comma = list.size();
        options.placements.push_back(list.substr(start, comma - start));
        start = comma + 1;
      }
    } else {
      throw std::runtime_error("unknown option " + option);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options = parse(argc, argv);
    test_support::TestInstallation installation;
    Practice practice = install_practice(installation);
    // The program's registry file is old; one written in the last two
    // seconds is read again at every test of a switch.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::vector<Summary> rows;
    for (const std::string& placement : options.placements) {
      rows.push_back(
          run_placement(placement, practice, installation.directory() + "zorvapat.exe", options));
    }
    print_summary(rows);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "host_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
