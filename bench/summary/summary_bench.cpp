// "Riepilogo..." on 10,000 extracted influenza rows: our part (build and
// save the document, transform it with the installation's style sheet) beside the part of Apache
// FOP (rendering the same XSL-FO text), measured in the same run. The goal: our part at most 10% of
// the whole.
//
//   summary_bench [rows]       (default 10000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "form/window_state.h"
#include "foundation/zd_tools.h"
#include "platform/clock.h"
#include "platform/fo_engine.h"
#include "reports/summary_command.h"
#include "reports/vaccination_summary.h"
#include "support/test_installation.h"

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the wall clock during a run cannot distort a measure.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A campaign as an extraction leaves it: a few vaccines and drugs, the
// categories of risk, every age band, patients of every age.
void FillInfluenzaRun(TMainWindowState& w, int rows) {
  // Each row holds a type, a Minsan code and a drug name. Row i takes drug i % 4, so all four
  // drugs recur every four rows.
  const char* const drugs[][3] = {{"FLU1", "026032047", "VAXIGRIP TETRA"},
                                  {"FLU1", "044867013", "INFLUVAC S TETRA"},
                                  {"FLU2", "027084019", "FLUAD TETRA"},
                                  {"FLU3", "043140043", "FLUCELVAX TETRA"}};
  // Row i takes category (i / 4) % 5, so each category covers a block of four rows. Every drug and
  // category pair appears once in each 20 rows; for example, row 5 gets drug 1 and category 1.
  const char* const categories[][2] = {
      {"A01", "Soggetti di et\u00E0 pari o superiore a 60 anni"},
      {"A02", "Soggetti affetti da patologie che aumentano il rischio di complicanze"},
      {"A03", "Donne in gravidanza e nel periodo postpartum"},
      {"A05", "Medici e personale sanitario di assistenza"},
      {"A08", "Addetti a servizi pubblici di primario interesse collettivo"}};
  TDataSet& table = w.ClientDSVaccini;
  // The Data of row i is this day plus i % 60, so the dates repeat every 60 rows.
  const platform::TDateTime day = *platform::encode_date(2015, 11, 2);
  for (int i = 0; i < rows; ++i) {
    const auto& drug = drugs[i % 4];
    const auto& category = categories[(i / 4) % 5];
    // 37 and 100 share no factor, so the first 100 rows get every age from 0 to 99 exactly once.
    // For example, row 3 gets 111 % 100 = 11.
    const int age = (i * 37) % 100;
    TRow row = table.NewRow();
    table.SetText(row, "id", "41424344" + std::to_string(i));
    table.SetDate(row, "Data", day + i % 60);
    table.SetText(row, "CodiceFiscale", "RSSMRA60A01G482X");
    table.SetText(row, "Cognome", "COGNOME" + std::to_string(i));
    table.SetText(row, "Nome", "NOME");
    table.SetText(row, "Et\u00E0", std::to_string(age));
    // BandOf relies on the bands that main loads with LoadKind before calling this function.
    table.SetText(row, "Fascia", w.FFascia.BandOf(age));
    table.SetText(row, "Tipo", drug[0]);
    table.SetText(row, "Minsan", drug[1]);
    table.SetText(row, "Farmaco", drug[2]);
    table.SetText(row, "Categoria", category[0]);
    table.SetText(row, "Categoria Descrizione", category[1]);
    table.SetText(row, "Lotto", "AB12CD        160630");
    table.Append(std::move(row));
  }
  // Keeps the count the report reads equal to the number of rows appended.
  w.FNumVaccinazioni = rows;
}

// Sorts a copy and takes the element at size / 2, so with an even count it picks the upper middle
// value. For 2 values it answers the larger; for 5 it answers the third. The vector must not be
// empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // atoi answers 0 for text that is not a number, which gives an empty run.
  const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
  test_support::TestInstallation installation;
  // The transform below uses the installation's style sheet, so it must be in place before the
  // timed runs.
  installation.install_style_sheets();

  TMainWindowState w;
  w.FUser.SetCodiceFiscale("RSSMRA60A01G482X");
  w.FUser.SetNome("Mario");
  w.FUser.SetCognome("Rossi");
  w.edt_Dal.Date = *platform::encode_date(2015, 8, 31);
  w.edt_Al.Date = *platform::encode_date(2016, 1, 31);
  w.FFascia.LoadKind(tvInfluenza);
  FillInfluenzaRun(w, rows);

  // Our part, five times: the median of each step.
  std::vector<double> build, transform;
  std::string fo;
  // Only the last run's XSL-FO text is kept. FOP renders that text, and only it is checked for
  // emptiness.
  for (int run = 0; run < 5; ++run) {
    auto start = Clock::now();
    const std::string xml = reports::SummaryToXml(w);
    if (xml.empty()) {
      std::fprintf(stderr, "summary_bench: the document was not built\n");
      return 1;
    }
    build.push_back(SecondsSince(start));
    start = Clock::now();
    fo = zd_tools::xslt_converter_string_to_xml_string(reports::kGroupedSummarySheet, xml);
    transform.push_back(SecondsSince(start));
  }
  if (fo.empty()) {
    std::fprintf(stderr, "summary_bench: the transformation failed\n");
    return 1;
  }

  // FOP's part, twice (the first pays for a cold JVM and font cache).
  std::vector<double> render;
  platform::FopEngine fop(
      [](bool, const std::string& text) { std::fprintf(stderr, "fop: %s\n", text.c_str()); });
  const std::string pdf = installation.directory() + "bench.pdf";
  // The first render pays for a cold JVM and font cache; the best of the two is compared at the
  // end.
  for (int run = 0; run < 2; ++run) {
    const auto start = Clock::now();
    if (!fop.RenderToPath(fo, pdf)) {
      std::fprintf(stderr, "summary_bench: FOP rendered nothing\n");
      return 1;
    }
    render.push_back(SecondsSince(start));
  }

  // Our part is the sum of the build and transform medians. FOP's part is its best render.
  const double ours = Median(build) + Median(transform);
  const double theirs = *std::min_element(render.begin(), render.end());
  std::printf("rows                          %d\n", rows);
  std::printf("build and save the document   %8.1f ms\n", Median(build) * 1000);
  std::printf("transform (XSLT to XSL-FO)    %8.1f ms\n", Median(transform) * 1000);
  std::printf("our part                      %8.1f ms\n", ours * 1000);
  std::printf("FOP renders the XSL-FO        %8.1f ms (best of 2; first %.1f ms)\n", theirs * 1000,
              render[0] * 1000);
  // For example, 50 ms of ours against 950 ms of FOP gives 50 / 1000 = 5 %, so the goal is met.
  const double share = ours / (ours + theirs) * 100;
  std::printf("our share of the whole        %8.1f %%  (goal: at most 10 %%) %s\n", share,
              share <= 10 ? "met" : "NOT met");
  return 0;
}
