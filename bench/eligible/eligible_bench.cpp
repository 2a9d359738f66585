// Speed of "Vaccinabili" as a doctor meets it: the influenza eligible run of
// the titolare on the demo practice of 20,000 patients, through TForm1 and
// the host server.
//
// Printed for each round: the patients walked, the patients kept, the
// session requests sent, the time, and that time against the floor the host
// sets: the requests times the cost of one raw round trip of the same frames
// (a probe and a request in one write, two answers read) between two
// processes over two pipes, measured in the same run, between the rounds. A
// ratio of 1.3 means that everything but the round trips (our code, the
// session, the server's own work) adds 30 % to them.
//
//   eligible_bench [--patients N] [--rounds R]
//
// Placement is the caller's: run it under `taskset -c 0` to keep the
// program, the server and the raw peer on one CPU.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/demo_practice.h"
#include "bench/support/echo_peer.h"
#include "bench/support/timing.h"
#include "demo/calendar.h"
#include "foundation/tools.h"
#include "main/frmMain.h"
#include "platform/json_frame.h"

namespace {

using bench_support::Clock;
using bench_support::EchoPeer;
using bench_support::seconds_since;

// Microseconds of one raw round trip of a request as the session sends it:
// the probe and a patient attribute read in one write, both answers read.
double raw_round_trip(EchoPeer& echo, int calls) {
  static const std::string frames =
      bench_support::with_probe(json_frame::request("leggi_attributo", {"codice_fiscale"}));
  return bench_support::micros_per_round_trip(echo, frames, 2, calls);
}

struct Round {
  TCommandResult result;
  std::uint64_t requests = 0;
  double seconds = 0;
  double raw_micros = 0;
  double ratio() const { return seconds * 1e6 / (static_cast<double>(requests) * raw_micros); }
};

// Microseconds of one session request of each kind the run sends, on one
// patient of the practice, beside the raw round trip: where the time goes.
void breakdown(TForm1& form, EchoPeer& echo) {
  Tzd_wrap_zorvapat& session = *form.FSession;
  const int n = session.carica("titolare=" + form.FUser.UserId(), "alfabetico");
  if (n == 0)
    return;
  const std::string key = tools::string2hex(session.leggi_attributo("id_paziente_zd"));
  constexpr int kCalls = 5000;
  const auto per_call = [&](const std::function<void()>& body) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
      auto start = Clock::now();
      for (int i = 0; i < kCalls; ++i)
        body();
      best = std::min(best, seconds_since(start) * 1e6 / kCalls);
    }
    return best;
  };
  const double raw = per_call([&] { raw_round_trip(echo, 1); });
  std::printf("per request, best of 3 x %d (raw round trip %.2f us):\n", kCalls, raw);
  const auto show = [&](const char* what, int requests, double micros) {
    std::printf("  %-46s %7.2f us/request  ratio %.2f\n", what, micros / requests,
                micros / requests / raw);
  };
  show("leggi_attributo (patient)", 1, per_call([&] { session.leggi_attributo("cognome"); }));
  show("risultato_accertamento", 1,
       per_call([&] { session.risultato_accertamento("3550", "-1"); }));
  show("new_object + destroy_object", 2,
       per_call([&] { session.destroy_object(session.new_object("i_hl_dataset", "esenzione")); }));
  const std::string exemptions = session.new_object("i_hl_dataset", "esenzione");
  const std::string problems = session.new_object("i_hl_dataset", "problema");
  const std::string vaccinations = session.new_object("i_hl_dataset", "vaccino");
  show("carica esenzione", 1, per_call([&] {
         session.call_method_pipe(exemptions, "carica",
                                  "codice=" + key + "|filtro_esenzioni_non_scadute");
       }));
  show("carica problema", 1, per_call([&] {
         session.call_method_pipe(problems, "carica", "codice=" + key + "|filtro_attivi");
       }));
  const std::string period =
      "|dalla_data=" + tools::format_date_locale(form.edt_Dal.Date, "yyyy-mm-dd") +
      "|alla_data=" + tools::format_date_locale(form.edt_Al.Date, "yyyy-mm-dd");
  show("carica vaccino", 1, per_call([&] {
         session.call_method_pipe(vaccinations, "carica",
                                  "codice=" + key + period + "|filtro_vaccini_eseguiti");
       }));
  session.call_method_pipe(problems, "carica", "codice=%|filtro_attivi");
  show("setrow + leggi_attributo (dataset)", 2, per_call([&] {
         session.call_method_pipe(problems, "setrow", "1");
         session.call_method_pipe(problems, "leggi_attributo", "codice_icd9_cm");
       }));
  for (const std::string& h : {exemptions, problems, vaccinations})
    session.destroy_object(h);
  const auto start = Clock::now();
  session.carica("titolare=" + form.FUser.UserId() + "|tipo_di_convenzione=S", "alfabetico");
  std::printf("  %-46s %7.2f ms\n", "carica of the patient list", seconds_since(start) * 1e3);
}

void run(const bench_support::CommandOptions& options) {
  bench_support::TitolareWindow window(options.patients);
  TForm1& form = window.form();
  const demo::Date reference = window.today();
  std::printf("\"Vaccinabili\", influenza, the titolare's patients in care on %s\n",
              demo::format_date(reference).c_str());

  EchoPeer echo(json_frame::result("RSSMRA60A01H501U"));
  raw_round_trip(echo, 2000);   // both sides warm
  form.btn_vaccinabiliClick();  // the code lists are read once per program

  std::vector<double> times;
  std::vector<double> ratios;
  for (int r = 0; r < options.rounds; ++r) {
    Round round;
    round.raw_micros = raw_round_trip(echo, 20000);
    const std::uint64_t before = form.FSession->richieste();
    auto start = Clock::now();
    round.result = form.btn_vaccinabiliClick();
    round.seconds = seconds_since(start);
    round.requests = form.FSession->richieste() - before;
    round.raw_micros = std::min(round.raw_micros, raw_round_trip(echo, 20000));
    if (!round.result.done())
      throw std::runtime_error("the eligible run did not complete");
    std::printf(
        "round %d: %d patients walked, %d kept, %llu requests, %.3f s, %.2f us/request, "
        "raw round trip %.2f us, ratio %.2f\n",
        r + 1, round.result.rows_walked, round.result.rows_kept,
        static_cast<unsigned long long>(round.requests), round.seconds,
        round.seconds * 1e6 / static_cast<double>(round.requests), round.raw_micros, round.ratio());
    times.push_back(round.seconds);
    ratios.push_back(round.ratio());
  }
  bench_support::print_rounds(times, ratios);
  bench_support::print_placement("on the CPUs of the benchmark");
  breakdown(form, echo);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    run(bench_support::parse_command_options(argc, argv));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "eligible_bench: %s\n", e.what());
    return 1;
  }
}
