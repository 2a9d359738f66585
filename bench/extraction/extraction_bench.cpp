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
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/calendar.h"
#include "demo/generator.h"
#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/json_frame.h"
#include "session/formLogin.h"
#include "support/test_installation.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Options {
  int patients = 20000;
  int rounds = 5;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--patients") == 0) {
      options.patients = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--rounds") == 0) {
      options.rounds = std::atoi(argv[i + 1]);
    } else {
      throw std::invalid_argument(std::string("unknown option ") + argv[i]);
    }
  }
  return options;
}

// A child that answers each line it reads with a fixed answer line and does
// nothing else: the cost of the pipes and of two processes taking turns.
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
      std::string buffer;
      while (read_line(in[0], buffer))
        write_all(out[1], answer);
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
  EchoProcess(const EchoProcess&) = delete;
  EchoProcess& operator=(const EchoProcess&) = delete;

  // Writes `frames` at once and reads `answers` answer lines.
  void round_trip(const std::string& frames, int answers) {
    follow_caller_cpu();
    write_all(to_, frames);
    for (int i = 0; i < answers; ++i)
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
  // Takes the next line out of the buffer, reading more when needed.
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

  // Placed as the session places the server: on the CPU of the caller,
  // placed again when the caller moves and every 1024 calls.
  void follow_caller_cpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0 || (cpu == cpu_ && ++calls_on_cpu_ < 1024))
      return;
    calls_on_cpu_ = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(pid_, sizeof set, &set);
    cpu_ = cpu;
  }

  pid_t pid_;
  int to_;
  int from_;
  std::string buffer_;
  int cpu_ = -1;
  int calls_on_cpu_ = 0;
};

// Microseconds of one raw round trip of a request as the session sends it:
// the probe and a dataset attribute read in one write, both answers read.
double raw_round_trip(EchoProcess& echo, int calls) {
  static const std::string frames =
      json_frame::request("get_error", {}) +
      json_frame::request("call_method_pipe", {"H00000001", "leggi_attributo", "codice_fiscale"});
  auto start = Clock::now();
  for (int i = 0; i < calls; ++i)
    echo.round_trip(frames, 2);
  return seconds_since(start) * 1e6 / calls;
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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void run(const Options& options) {
  test_support::TestInstallation installation;
  demo::DemoOptions demo_options;
  demo_options.practice.patients = options.patients;
  demo_options.directory = installation.directory();
  demo_options.registry_file = installation.directory() + "demo.reg";  // the bench keeps its own
  demo_options.municipalities = VACCINAZIONI_DEMO_COMUNI;
  demo_options.bin_directory = test_support::build_bin_directory();
  demo_options.xslt_directory = installation.directory() + "xslt";
  auto written = Clock::now();
  const demo::DemoSummary summary = demo::write_demo(demo_options);
  std::printf("demo practice: %zu patients, %zu vaccinations, written in %.1f s\n",
              summary.patients, summary.vaccinations, seconds_since(written));

  const demo::Date reference = demo_options.practice.reference;
  const int campaign =
      demo::month_of(reference) >= 9 ? demo::year_of(reference) : demo::year_of(reference) - 1;
  platform::set_fixed_clock(*platform::encode_date(demo::year_of(reference),
                                                   demo::month_of(reference),
                                                   demo::day_of(reference)) +
                            0.5);
  TForm1 form([&](TfrmLogin& dialog) {
    dialog.editUtente = summary.titolare_login;
    dialog.editPassword = summary.titolare_password;
    return dialog.OKClick();
  });
  if (!form.FormCreate())
    throw std::runtime_error("login refused");
  form.rbEsecutoreClick(form.rbTitolare);
  form.edt_Dal.Date = *platform::encode_date(campaign, 9, 1);
  form.edt_Al.Date = platform::today();
  std::printf("\"Estrai\", influenza, titolare, %d-09-01 to %s\n", campaign,
              demo::format_date(reference).c_str());

  EchoProcess echo(json_frame::result("RSSMRA60A01H501U"));
  // Its dataset holds the campaign's vaccinations; the first one is current.
  BareRequest bare(*form.FSession, "codice=%|titolare=" + form.FUser.UserId() +
                                       "|dalla_data=" + std::to_string(campaign) +
                                       "-09-01|alla_data=" + demo::format_date(reference) +
                                       "|filtro_vaccini_eseguiti");
  raw_round_trip(echo, 2000);  // both sides warm
  form.btn_CaricaClick();      // the code lists are read once per program

  std::vector<Round> rounds;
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
    rounds.push_back(round);
  }
  std::vector<double> ratios;
  std::vector<double> times;
  for (const Round& round : rounds) {
    ratios.push_back(round.ratio());
    times.push_back(round.seconds);
  }
  std::printf("time: best %.3f s, median %.3f s | ratio: best %.2f, median %.2f, worst %.2f\n",
              *std::min_element(times.begin(), times.end()), median(times),
              *std::min_element(ratios.begin(), ratios.end()), median(ratios),
              *std::max_element(ratios.begin(), ratios.end()));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    run(parse(argc, argv));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "extraction_bench: %s\n", e.what());
    return 1;
  }
}
