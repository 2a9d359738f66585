// Speed of "Estrai" as a doctor meets it: a full influenza extraction of the
// latest campaign, for the titolare's patients, on the demo practice of
// 20,000 patients, through TForm1 and the host server.
//
// Printed for each round: the host rows walked, the rows kept, the session
// requests sent, the time, and that time against the floor the host sets:
// the requests times the cost of one raw round trip of the same frames (a
// probe and a request in one write, two answers read) between two processes
// over two pipes, measured in the same run, just before and after each run. A
// ratio of 1.3 means that everything but the round trips (our code, the
// session, the server's own work) adds 30 % to them. The ratio is also split
// at a second floor, one session request that does nothing else (the
// attribute of a dataset row): session/raw is what the session and the
// server add to a round trip, run/session what the run adds to its requests.
//
//   extraction_bench [--patients N] [--rounds R]
//
// The raw peer is placed as the session places the server, on the CPU of the
// caller; run the benchmark under `taskset -c 0` to keep all on one CPU.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/demo_practice.h"
#include "bench/support/echo_peer.h"
#include "bench/support/timing.h"
#include "demo/calendar.h"
#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/json_frame.h"

namespace {

using bench_support::Clock;
using bench_support::EchoPeer;
using bench_support::seconds_since;

// Microseconds of one raw round trip of a request as the session sends it:
// the probe and a dataset attribute read in one write, both answers read.
double raw_round_trip(EchoPeer& echo, int calls) {
  static const std::string frames = bench_support::with_probe(
      json_frame::request("call_method_pipe", {"H00000001", "leggi_attributo", "codice_fiscale"}));
  return bench_support::micros_per_round_trip(echo, frames, 2, calls);
}

// A session request that does nothing else: the attribute of a row of a
// vaccination dataset, the most frequent request of the run.
class BareRequest {
 public:
  explicit BareRequest(Tzd_wrap_zorvapat& session, const std::string& filter)
      : session_(session), handle_(session.new_object("i_hl_dataset", "vaccino")) {
    session_.call_method_pipe(handle_, "carica", filter);
  }
  ~BareRequest() { session_.destroy_object(handle_); }
  BareRequest(const BareRequest&) = delete;
  BareRequest& operator=(const BareRequest&) = delete;

  // Microseconds per request.
  double micros(int calls) {
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
      session_.call_method_pipe(handle_, "leggi_attributo", "codice_fiscale");
    return seconds_since(start) * 1e6 / calls;
  }

 private:
  Tzd_wrap_zorvapat& session_;
  std::string handle_;
};

struct Round {
  TCommandResult result;
  std::uint64_t requests = 0;
  double seconds = 0;
  double raw_micros = 0;
  double session_micros = 0;
  double micros_per_request() const { return seconds * 1e6 / static_cast<double>(requests); }
  // The goal: the run's time against the raw round trips of its requests.
  double ratio() const { return micros_per_request() / raw_micros; }
};

void run(const bench_support::CommandOptions& options) {
  bench_support::TitolareWindow window(options.patients);
  TForm1& form = window.form();
  const demo::Date reference = window.today();
  const int campaign =
      demo::month_of(reference) >= 9 ? demo::year_of(reference) : demo::year_of(reference) - 1;
  form.rbEsecutoreClick(form.rbTitolare);
  form.edt_Dal.Date = *platform::encode_date(campaign, 9, 1);
  form.edt_Al.Date = platform::today();
  std::printf("\"Estrai\", influenza, titolare, %d-09-01 to %s\n", campaign,
              demo::format_date(reference).c_str());

  EchoPeer echo(json_frame::result("RSSMRA60A01H501U"), EchoPeer::Placement::kFollowCaller);
  // Its dataset holds the campaign's vaccinations; the first one is current.
  BareRequest bare(*form.FSession, "codice=%|titolare=" + form.FUser.UserId() +
                                       "|dalla_data=" + std::to_string(campaign) +
                                       "-09-01|alla_data=" + demo::format_date(reference) +
                                       "|filtro_vaccini_eseguiti");
  raw_round_trip(echo, 2000);  // both sides warm
  form.btn_CaricaClick();      // the code lists are read once per program

  std::vector<double> times;
  std::vector<double> ratios;
  for (int r = 0; r < options.rounds; ++r) {
    // The floors are measured just before and just after the run, and the
    // lower of the two kept: the machine may be busy with others meanwhile.
    Round round;
    round.raw_micros = raw_round_trip(echo, 20000);
    round.session_micros = bare.micros(20000);
    const std::uint64_t before = form.FSession->richieste();
    auto start = Clock::now();
    round.result = form.btn_CaricaClick();
    round.seconds = seconds_since(start);
    round.requests = form.FSession->richieste() - before;
    round.session_micros = std::min(round.session_micros, bare.micros(20000));
    round.raw_micros = std::min(round.raw_micros, raw_round_trip(echo, 20000));
    if (!round.result.done())
      throw std::runtime_error("the extraction did not complete");
    std::printf(
        "round %d: %d rows walked, %d kept, %llu requests, %.3f s, %.2f us/request | raw round "
        "trip %.2f us, session request %.2f us | ratio to raw %.2f (session/raw %.2f, "
        "run/session %.2f)\n",
        r + 1, round.result.rows_walked, round.result.rows_kept,
        static_cast<unsigned long long>(round.requests), round.seconds, round.micros_per_request(),
        round.raw_micros, round.session_micros, round.ratio(),
        round.session_micros / round.raw_micros, round.micros_per_request() / round.session_micros);
    times.push_back(round.seconds);
    ratios.push_back(round.ratio());
  }
  bench_support::print_rounds(times, ratios);
  bench_support::print_placement("on the caller's CPU");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    run(bench_support::parse_command_options(argc, argv));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "extraction_bench: %s\n", e.what());
    return 1;
  }
}
