// "Estrai" and "Estrai NO VAX" on TForm1 against the host server: which host
// rows a run keeps, every field of a kept row, the selection by executor or
// titolare, the older hosts, the elderly default category, the second-dose
// search, the prescriber lookups, and what the window shows during and
// after the run.
#include <fstream>
#include <ostream>
#include <set>

#include "demo/installation.h"
#include "extraction/extraction_fixture.h"
#include "form/dataset.h"
#include "foundation/zd_tools.h"

namespace extraction_test {
namespace {

using host_fixture::hex_key;
using host_fixture::Row;

// The descriptions of the default elderly category A01. The sixty text goes with influenza, the
// sixty-five text with pneumococcal vaccines.
constexpr const char* kSixtyText = "Soggetti di età pari o superiore a 60 anni";
constexpr const char* kSixtyFiveText = "Soggetti di età pari o superiore a 65 anni";

// Builds texts longer than the field widths; Repeated("Lungo", 8) has 40 characters, past the 30
// of Cognome.
std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// Expected texts of long fields are cut with CutToWidth at the field's width: 30, 40 or 60 in
// these tests.
std::string Cut(const std::string& text, int width) {
  return CutToWidth(text, width);
}

// --- one run that meets every skip ------------------------------------------

// The practice of the first two tests: each vaccination says why it is kept
// or skipped by "Estrai" with "Solo vaccini forniti da ASL" checked.
class EveryCase : public ExtractionTest {
 protected:
  // Four patients: P01 with every contact field, P02 with texts past the widths, P03 without a
  // birth date, and P04 in care only from 2015-10-15 to 2015-12-01. Each of the sixteen
  // vaccinations meets one rule of keeping or skipping, or one group of fields.
  void fill() {
    anna_ = add_patient("P01", {{"codice_fiscale", "VRDNNA50C41H501Z"},
                                {"cognome", "Verdi"},
                                {"nome", "Anna"},
                                {"sesso", "F"},
                                {"data_nascita", "1950-03-01"},
                                {"residenza_comune", "Frascati"},
                                {"telefono", "06 1234"},
                                {"telefono_cellulare", "333 1234567"},
                                {"via_piazza", "Via Roma"},
                                {"numero_civico", "12"},
                                {"cap", "00100"},
                                {"comune", "Roma"},
                                {"sigla_provincia", "RM"},
                                {"email", "anna@example.it"}});
    // The e-mail has 50 repeated characters plus the domain, 61 in all, well past the width of 40.
    long_ = add_patient("P02", {{"cognome", Repeated("Lungo", 8)},
                                {"email", Repeated("posta", 10) + "@example.it"},
                                {"via_piazza", "Via Po"},
                                {"comune", "Torino"},
                                {"data_nascita", "1980-01-01"}});
    // The empty birth date is what the test of the year 1899 relies on.
    add_patient("P03", {{"data_nascita", ""}});
    // The day of choice and the day of revocation are the bounds that V07 to V10 and V16 fall on
    // or just outside of.
    add_patient("P04", {{"data_scelta", "2015-10-15"}, {"data_revoca", "2015-12-01"}});

    full_ = add_vaccination(
        "V01", "P01", "2015-10-01",
        {{"codice_minsan", "012345678"},
         {"nome_farmaco", "VAXIGRIP TETRA"},
         {"lotto", "AB123"},
         {"data_scadenza_lotto", "2016-06-30"},
         {"numero_richiamo", "1"},
         {"codice_zd_categoria_rischio_vaccino", "A02"},
         {"nome_categoria_rischio_vaccino", "Soggetti con condizioni di rischio"},
         {"codice_zd_categoria_rischio_vaccino_sani", "S1"},
         {"codice_reg_zd_categoria_rischio_vaccino_sani", "RS1"},
         {"descrizione_zd_categoria_rischio_vaccino_sani", Repeated("Sanitaria ", 8)},
         {"codice_zd_categoria_rischio_vaccino_cond", "C1"},
         {"codice_reg_zd_categoria_rischio_vaccino_cond", "RC1"},
         {"descrizione_zd_categoria_rischio_vaccino_cond", Repeated("Condizione ", 7)},
         {"breve_nota_vaccino", "Braccio sinistro"},
         {"luogo_esecuzione", "A"}});
    // Supplier "N" and supplier "" (V03) are skipped when "Solo vaccini forniti da ASL" is
    // checked.
    add_vaccination("V02", "P01", "2015-10-02", {{"vaccino_fornito_da_asl", "N"}});
    add_vaccination("V03", "P01", "2015-10-03", {{"vaccino_fornito_da_asl", ""}});
    // A vaccine of another kind than the default "0005".
    add_vaccination("V04", "P01", "2015-10-04", {{"codice_zd_vaccino", "CO01"}});
    // An upper-case "X" flag marks a refusal: it is skipped by "Estrai" and kept by "Estrai NO
    // VAX".
    add_vaccination("V05", "P01", "2015-10-05",
                    {{"vaccino_flag_vari", "X"}, {"codice_no_vax", "RIF1"}});
    // A lower-case "x" is not a refusal, and the supplier value "si" passes the supplier check, so
    // V06 is kept.
    add_vaccination("V06", "P01", "2015-10-06",
                    {{"vaccino_flag_vari", "x"}, {"vaccino_fornito_da_asl", "si"}});
    // V07 falls the day before care began, V08 on the day of choice, V09 on the day of revocation
    // and V10 the day after.
    add_vaccination("V07", "P04", "2015-10-14");
    add_vaccination("V08", "P04", "2015-10-15", {{"vaccino_fornito_da_asl", "1"}});
    add_vaccination("V09", "P04", "2015-12-01", {{"vaccino_fornito_da_asl", "true"}});
    add_vaccination("V10", "P04", "2015-12-02");
    long_vaccination_ = add_vaccination(
        "V11", "P02", "2015-11-01",
        {{"nome_farmaco", Repeated("FARMACO ", 5)}, {"breve_nota_vaccino", Repeated("nota ", 16)}});
    add_vaccination("V12", "P03", "2015-11-02");
    // A planned vaccination, which the host does not list.
    add_vaccination("V13", "P01", "2015-10-07", {{"programmata", "1"}});
    add_vaccination("V14", "P01", "2015-10-08", {{"id_inoculatore_zd", kOtherId}});
    add_vaccination("V15", "P04", "2015-10-20",
                    {{"vaccino_flag_vari", "X"}, {"codice_no_vax", "RIF2"}});
    // A refusal after the day of revocation, which "Estrai NO VAX" skips because the patient has
    // left care.
    add_vaccination("V16", "P04", "2015-12-20",
                    {{"vaccino_flag_vari", "X"}, {"codice_no_vax", "RIF3"}});
  }

  Row anna_, long_, full_, long_vaccination_;
};

TEST_F(EveryCase, EstraiKeepsOnlyTheRowsNoTestSkips) {
  fill();
  start_in_period();
  form().chk_solo_asl.Checked = true;
  TCommandResult result = form().btn_CaricaClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  // V13 (planned) and V14 (by another professional) are not listed by the host.
  EXPECT_EQ(result.rows_walked, 14);
  // The kept rows come in date order. V08 and V09, on the first and the last day of care, are
  // kept, while V07 and V10 just outside are not. Supplier values "si", "1" and "true" pass, while
  // "N" and "" do not.
  EXPECT_EQ(kept_ids(), (std::vector<std::string>{"V01", "V06", "V08", "V11", "V12", "V09"}));
  EXPECT_EQ(result.rows_kept, 6);
  EXPECT_EQ(form().FNumVaccinazioni, 6);
  EXPECT_TRUE(events_.boxes().empty());
}

TEST_F(EveryCase, AKeptRowHoldsWhatTheHostHolds) {
  fill();
  start_in_period();
  form().chk_solo_asl.Checked = true;
  form().btn_CaricaClick();
  // With i_vaccino on the host, the health and condition categories below are filled rather than
  // left empty.
  ASSERT_TRUE(form().FUsaIVaccino);

  // One entry per field of the table. The size check below makes any field added to the table fail
  // until it is listed here. Età is 2015 − 1950 = 65. Lotto is the lot padded to 14 characters
  // followed by the expiry as yymmdd. Indirizzo joins street, number, postcode and town with the
  // province in brackets.
  const std::pair<const char*, std::string> expected[] = {
      {"id", hex_key("P01")},
      {"idrow", hex_key("V01")},
      {"Data", "01/10/2015"},
      {"CodiceFiscale", ValueOf(anna_, "codice_fiscale")},
      {"Cognome", "Verdi"},
      {"Nome", "Anna"},
      {"Sesso", "F"},
      {"DataNascita", "01/03/1950"},
      {"Età", "65"},
      {"Fascia", "65"},
      {"Tipo", "0005"},
      {"Categoria", "A02"},  // the host's category stays
      {"Categoria Descrizione", ValueOf(full_, "nome_categoria_rischio_vaccino")},
      {"Minsan", "012345678"},
      {"Farmaco", "VAXIGRIP TETRA"},
      {"Lotto", "AB123         160630"},
      {"SecondaDose", ""},
      {"Dose", "1"},
      {"Nota", "Braccio sinistro"},
      {"CodiceFiscalePrescrittore", kDoctorFiscalCode},
      {"luogo_esecuzione", "A"},
      {"vaccino_fornito_da_asl", "1"},
      {"data_scadenza_lotto", "2016-06-30"},
      {"numero_lotto", "AB123"},
      {"comune_residenza", "Frascati"},
      {"Indirizzo", "Via Roma 12 00100 Roma (RM)"},
      {"Telefono", "06 1234"},
      {"Cellulare", "333 1234567"},
      {"EMail", "anna@example.it"},
      {"no_vax", ""},
      {"Categoria_Sanitaria", "S1"},
      {"Categoria_Sanitaria_reg", "RS1"},
      {"Categoria Sanitaria Descrizione",
       Cut(ValueOf(full_, "descrizione_zd_categoria_rischio_vaccino_sani"), 60)},
      {"Condizione", "C1"},
      {"Condizione_reg", "RC1"},
      {"Condizione Descrizione",
       Cut(ValueOf(full_, "descrizione_zd_categoria_rischio_vaccino_cond"), 60)},
  };
  // The field count must match the expected list, so no field goes unchecked.
  ASSERT_EQ(std::size(expected), static_cast<size_t>(form().ClientDSVaccini.FieldCount()));
  for (const auto& [name, value] : expected)
    EXPECT_EQ(field("V01", name), value) << name;
  // The descriptions are longer than 60 characters in the host.
  EXPECT_GT(ValueOf(full_, "descrizione_zd_categoria_rischio_vaccino_cond").size(), 60u);
}

TEST_F(EveryCase, LongTextsAreCutEmptyAddressPartsKeepTheirSeparators) {
  fill();
  start_in_period();
  form().btn_CaricaClick();
  // Widths as cut: Cognome 30, EMail 40, Farmaco 30, Nota 60.
  EXPECT_EQ(field("V11", "Cognome"), Cut(ValueOf(long_, "cognome"), 30));
  EXPECT_EQ(field("V11", "EMail"), Cut(ValueOf(long_, "email"), 40));
  EXPECT_EQ(field("V11", "Farmaco"), Cut(ValueOf(long_vaccination_, "nome_farmaco"), 30));
  EXPECT_EQ(field("V11", "Nota"), Cut(ValueOf(long_vaccination_, "breve_nota_vaccino"), 60));
  // Empty parts still keep their single-space separators: "Via Po" + " " + "" + " " + "" + " " +
  // "Torino" + " (" + "" + ")" gives three spaces before "Torino".
  EXPECT_EQ(field("V11", "Indirizzo"), "Via Po   Torino ()");
  // P04 has no address at all.
  EXPECT_EQ(field("V08", "Indirizzo"), "    ()");
}

// The band and the category come from the age by the year 1899; the age
// itself is not shown.
TEST_F(EveryCase, APatientWithoutBirthDateIsCountedFrom1899WithNoAgeShown) {
  fill();
  start_in_period();
  form().btn_CaricaClick();
  // A missing birth date leaves DataNascita and Età empty, while the band and the category still
  // treat the patient as born in 1899.
  EXPECT_EQ(field("V12", "DataNascita"), "");
  EXPECT_EQ(field("V12", "Età"), "");
  EXPECT_EQ(field("V12", "Fascia"), "65");
  EXPECT_EQ(field("V12", "Categoria"), "A01");
  EXPECT_EQ(field("V12", "Categoria Descrizione"), kSixtyText);
}

TEST_F(EveryCase, EstraiNoVaxKeepsOnlyTheRefusalsAndNeverOffersTheUpload) {
  fill();
  start_in_period();
  TCommandResult result = form().btn_EstraiNoVaxClick();
  TForm1& w = form();
  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  // V16 was refused after the patient left the doctor's care.
  EXPECT_EQ(kept_ids(), (std::vector<std::string>{"V05", "V15"}));
  EXPECT_EQ(field("V05", "no_vax"), "RIF1");
  EXPECT_EQ(field("V15", "no_vax"), "RIF2");
  // Refusal rows carry no drug, so Minsan is empty and hidden, while no_vax is shown.
  EXPECT_EQ(field("V05", "Minsan"), "");
  EXPECT_TRUE(w.FNoVax);
  const TDataSet& t = w.ClientDSVaccini;
  EXPECT_TRUE(t.FieldState(t.FieldIndex("no_vax")).visible);
  EXPECT_FALSE(t.FieldState(t.FieldIndex("Minsan")).visible);
  // Region "130" and influenza: "Estrai" would offer the upload.
  EXPECT_FALSE(w.btn_save_csv.Visible);
  EXPECT_FALSE(w.btn_save_csv.Enabled);
  EXPECT_FALSE(w.btn_Salva.Enabled);
  EXPECT_TRUE(w.btn_save.Enabled);
  EXPECT_TRUE(w.btn_Carica.Enabled);
  EXPECT_TRUE(w.btn_EstraiNoVax.Enabled);

  // A following "Estrai" clears FNoVax and offers the upload again, so the no-vax state lasts only
  // until the next run.
  w.btn_CaricaClick();
  EXPECT_FALSE(w.FNoVax);
  EXPECT_TRUE(w.btn_save_csv.Visible);
  EXPECT_TRUE(w.btn_save_csv.Enabled);
  EXPECT_TRUE(w.btn_Salva.Enabled);
}

// --- one vaccination kept or skipped ----------------------------------------

struct KeepCase {
  // Used only to name the instantiated case.
  const char* name;
  Row patient;
  const char* date;
  Row vaccination;
  // State of "Solo vaccini forniti da ASL".
  bool solo_asl;
  // State of "Anche non in carico", which keeps rows outside the care window.
  bool anche_non_in_carico;
  // Runs "Estrai NO VAX" instead of "Estrai".
  bool no_vax;
  // Whether the single vaccination ends up in the table.
  bool kept;
};

void PrintTo(const KeepCase& c, std::ostream* out) {
  *out << c.name;
}

class KeptOrSkipped : public ExtractionTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeptOrSkipped, ByTheChecksOfTheWindow) {
  const KeepCase& c = GetParam();
  add_patient("P01", c.patient);
  add_vaccination("V01", "P01", c.date, c.vaccination);
  start_in_period();
  form().chk_solo_asl.Checked = c.solo_asl;
  form().cbx_anche_non_in_carico.Checked = c.anche_non_in_carico;
  TCommandResult result = c.no_vax ? form().btn_EstraiNoVaxClick() : form().btn_CaricaClick();
  // The host always lists the single vaccination, so exactly one row is walked whatever the checks
  // decide.
  EXPECT_EQ(result.rows_walked, 1);
  EXPECT_EQ(result.rows_kept, c.kept ? 1 : 0);
  EXPECT_EQ(form().ClientDSVaccini.RecordCount(), c.kept ? 1 : 0);
}

// Care from 2015-10-15 to 2015-12-01; 2015-10-14 is the day before and 2015-12-02 the day after.
const Row kInCareFrom15October = {{"data_scelta", "2015-10-15"}, {"data_revoca", "2015-12-01"}};

// Each check of the window is flipped on the same data. "N" passes only without solo_asl, and
// dates outside care pass only with "anche non in carico". "Estrai NO VAX" keeps an upper-case "X"
// but not a lower-case "x", and not a refusal outside care.
INSTANTIATE_TEST_SUITE_P(Cases, KeptOrSkipped,
                         ::testing::Values(KeepCase{"supplier_N_without_solo_asl",
                                                    {},
                                                    "2015-10-20",
                                                    {{"vaccino_fornito_da_asl", "N"}},
                                                    false,
                                                    false,
                                                    false,
                                                    true},
                                           KeepCase{"supplier_N_with_solo_asl",
                                                    {},
                                                    "2015-10-20",
                                                    {{"vaccino_fornito_da_asl", "N"}},
                                                    true,
                                                    false,
                                                    false,
                                                    false},
                                           KeepCase{"before_care_skipped",
                                                    kInCareFrom15October,
                                                    "2015-10-14",
                                                    {},
                                                    false,
                                                    false,
                                                    false,
                                                    false},
                                           KeepCase{"before_care_anche_non_in_carico",
                                                    kInCareFrom15October,
                                                    "2015-10-14",
                                                    {},
                                                    false,
                                                    true,
                                                    false,
                                                    true},
                                           KeepCase{"after_care_skipped",
                                                    kInCareFrom15October,
                                                    "2015-12-02",
                                                    {},
                                                    false,
                                                    false,
                                                    false,
                                                    false},
                                           KeepCase{"after_care_anche_non_in_carico",
                                                    kInCareFrom15October,
                                                    "2015-12-02",
                                                    {},
                                                    false,
                                                    true,
                                                    false,
                                                    true},
                                           KeepCase{"refusal_in_no_vax",
                                                    {},
                                                    "2015-10-20",
                                                    {{"vaccino_flag_vari", "X"}},
                                                    false,
                                                    false,
                                                    true,
                                                    true},
                                           KeepCase{"lower_case_x_not_in_no_vax",
                                                    {},
                                                    "2015-10-20",
                                                    {{"vaccino_flag_vari", "x"}},
                                                    false,
                                                    false,
                                                    true,
                                                    false},
                                           KeepCase{"refusal_before_care_in_no_vax",
                                                    kInCareFrom15October,
                                                    "2015-10-14",
                                                    {{"vaccino_flag_vari", "X"}},
                                                    false,
                                                    false,
                                                    true,
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- executor or titolare, older hosts --------------------------------------

struct SelectionCase {
  const char* name;
  // Set on the file before the window starts.
  const char* version;  // of zorvapat.exe
  bool titolare;        // rbTitolare clicked
  // Expected ids in table order.
  std::vector<std::string> kept;
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
  *out << c.name;
}

class Selection : public ExtractionTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, ByExecutorOrByTitolare) {
  const SelectionCase& c = GetParam();
  // The file version is written before start, so the window sees it when it checks the host.
  demo::set_file_version(installation_.directory() + "zorvapat.exe", c.version);
  db_.insert("professionisti", {{"userid", kOtherId}, {"codice_fiscale", kOtherFiscalCode}});
  add_patient("P01");
  // P09 is the other doctor's patient. V02 is given to P09 by the own doctor, and V03 to the own
  // patient P01 by the other doctor.
  add_patient("P09", {{"titolare", kOtherId}});
  add_vaccination("V01", "P01", "2015-10-01");
  add_vaccination("V02", "P09", "2015-10-02");  // rossi on bianchi's
  add_vaccination("V03", "P01", "2015-10-03", {{"id_inoculatore_zd", kOtherId}});  // bianchi
  start_in_period();
  if (c.titolare)
    form().rbEsecutoreClick(form().rbTitolare);
  form().btn_CaricaClick();
  EXPECT_EQ(kept_ids(), c.kept);
  // V03 is kept only when selecting by titolare, and its prescriber is the other professional who
  // gave it.
  if (c.kept.back() == "V03") {
    EXPECT_EQ(field("V03", "CodiceFiscalePrescrittore"), kOtherFiscalCode);
  }
}

// "executor" keeps the doctor's own vaccinations whatever the patient, and "titolare" keeps the
// doctor's patients whoever vaccinated them. The host with the lower version gives the titolare
// rows without rbTitolare being clicked.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selection,
    ::testing::Values(SelectionCase{"executor", "13.39.46.128", false, {"V01", "V02"}},
                      SelectionCase{"titolare", "13.39.46.128", true, {"V01", "V03"}},
                      SelectionCase{
                          "old_host_always_titolare", "13.39.46.127", false, {"V01", "V03"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtractionTest, HostWithoutIVaccinoHidesAndLeavesEmptyItsCategories) {
  // The host property "has_i_vaccino" is set to "0" before start.
  db_.set_property("has_i_vaccino", "0");
  add_patient("P01");
  add_vaccination("V01", "P01", "2015-10-01",
                  {{"codice_zd_categoria_rischio_vaccino_sani", "S1"},
                   {"descrizione_zd_categoria_rischio_vaccino_cond", "Condizione"},
                   {"nome_farmaco", "FLUAD"}});
  start_in_period();
  form().btn_CaricaClick();
  TForm1& w = form();
  EXPECT_FALSE(w.FUsaIVaccino);
  // Farmaco is still filled, so only the categories of i_vaccino are affected.
  EXPECT_EQ(field("V01", "Farmaco"), "FLUAD");
  const TDataSet& t = w.ClientDSVaccini;
  for (const char* name :
       {"Categoria_Sanitaria", "Categoria_Sanitaria_reg", "Categoria Sanitaria Descrizione",
        "Condizione", "Condizione_reg", "Condizione Descrizione"}) {
    EXPECT_EQ(field("V01", name), "") << name;
    EXPECT_FALSE(t.FieldState(t.FieldIndex(name)).visible) << name;
  }
}

TEST_F(ExtractionTest, AnEmptyPeriodGivesAnEmptyTableWithTheOutputsEnabled) {
  add_patient("P01");
  // The day before kFirstDay, so the period holds no row and none is walked.
  add_vaccination("V01", "P01", "2015-08-31");
  start_in_period();
  TCommandResult result = form().btn_CaricaClick();
  TForm1& w = form();
  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  EXPECT_EQ(result.rows_walked, 0);
  EXPECT_EQ(w.FNumVaccinazioni, 0);
  EXPECT_EQ(w.ClientDSVaccini.RecordCount(), 0);
  EXPECT_TRUE(w.btn_Salva.Enabled);
  EXPECT_TRUE(w.btn_save.Enabled);
  // The upload is offered even with nothing extracted.
  EXPECT_TRUE(w.btn_save_csv.Visible);  // influenza in region "130"
  EXPECT_EQ(w.btn_Carica.Caption, "Estrai");
  EXPECT_TRUE(w.btn_Carica.Enabled);
  EXPECT_TRUE(w.btn_EstraiNoVax.Enabled);
  EXPECT_TRUE(w.GridVaccini.Visible);
  EXPECT_FALSE(w.GridPazienti.Visible);
  EXPECT_TRUE(events_.boxes().empty());
  EXPECT_FALSE(events_.wait_cursor());
}

TEST_F(ExtractionTest, TheVitaminDViewShowsItsRowsAndTheCounterCountsAll) {
  add_patient("P01", {{"data_nascita", "1940-01-01"}});
  add_patient("P02", {{"data_nascita", "1941-01-01"}});
  // Only the note "vit. D3" qualifies a row for the vitamin-D view.
  add_vaccination("V01", "P01", "2015-10-01", {{"breve_nota_vaccino", "vit. D3"}});
  add_vaccination("V02", "P02", "2015-10-02", {{"breve_nota_vaccino", "Braccio destro"}});
  start_in_period();
  form().chk_influenza_vit_DClick();
  form().btn_CaricaClick();
  // The counter counts both rows walked and kept, while the table shows only the vitamin-D one.
  EXPECT_EQ(form().FNumVaccinazioni, 2);
  EXPECT_EQ(kept_ids(), std::vector<std::string>{"V01"});
}

// --- the elderly default category -------------------------------------------

struct ElderlyCase {
  const char* name;
  // The member that picks the kind of vaccine, called through a pointer before the run.
  void (TForm1::*kind_click)();
  const char* code;       // a vaccine of the kind
  const char* birth;      // the vaccination is on 2015-10-20
  // "" means the host has no category, so the default may apply.
  const char* category;   // the host's
  const char* expected;   // Categoria
  const char* described;  // Categoria Descrizione
};

void PrintTo(const ElderlyCase& c, std::ostream* out) {
  *out << c.name;
}

class ElderlyCategory : public ExtractionTest, public ::testing::WithParamInterface<ElderlyCase> {};

// The age seems taken by year of birth. Born 1950-12-31, the patient reaches the pneumococcal
// threshold on 2015-10-20 because 2015 − 1950 = 65, even though the 65th birthday comes later. A
// category given by the host (A05) is kept as it is.
TEST_P(ElderlyCategory, OnlyForInfluenzaAndPneumococcalWithoutAHostCategory) {
  const ElderlyCase& c = GetParam();
  add_patient("P01", {{"data_nascita", c.birth}});
  add_vaccination("V01", "P01", "2015-10-20",
                  {{"codice_zd_vaccino", c.code},
                   {"codice_zd_categoria_rischio_vaccino", c.category},
                   {"nome_categoria_rischio_vaccino", *c.category ? "Della host" : ""},
                   {"breve_nota_vaccino", "vit. D3"}});  // shown by the vitamin-D view
  start_in_period();
  (form().*c.kind_click)();
  form().btn_CaricaClick();
  EXPECT_EQ(field("V01", "Categoria"), c.expected);
  EXPECT_EQ(field("V01", "Categoria Descrizione"), c.described);
}

// Influenza applies the default from 60 and pneumococcal from 65, while meningococcal never does.
// Each kind is selected before the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElderlyCategory,
    ::testing::Values(ElderlyCase{"influenza_62", &TForm1::chk_influenzaClick, "0005", "1953-12-31",
                                  "", "A01", kSixtyText},
                      ElderlyCase{"influenza_59", &TForm1::chk_influenzaClick, "0005", "1956-01-01",
                                  "", "", ""},
                      ElderlyCase{"influenza_vit_d_70", &TForm1::chk_influenza_vit_DClick, "IADV",
                                  "1945-06-06", "", "A01", kSixtyText},
                      ElderlyCase{"pneumococcal_62", &TForm1::chk_pneumococcoClick, "000Q",
                                  "1953-01-01", "", "", ""},
                      ElderlyCase{"pneumococcal_65", &TForm1::chk_pneumococcoClick, "000Q",
                                  "1950-12-31", "", "A01", kSixtyFiveText},
                      ElderlyCase{"pneumococcal_70_host_A05", &TForm1::chk_pneumococcoClick, "000Q",
                                  "1945-01-01", "A05", "A05", "Della host"},
                      ElderlyCase{"meningococcal_80", &TForm1::chk_meningococcoClick, "MEN4",
                                  "1935-01-01", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the second dose --------------------------------------------------------

struct SecondDoseCase {
  const char* name;
  const char* birth;
  // An empty string means there is no earlier record.
  const char* earlier;  // date of an earlier record of the patient, "" none
  // Applied on top of the earlier record's own changes.
  Row earlier_changes;
  // "" means the second dose was not assessed.
  const char* expected;
};

void PrintTo(const SecondDoseCase& c, std::ostream* out) {
  *out << c.name;
}

class SecondDose : public ExtractionTest, public ::testing::WithParamInterface<SecondDoseCase> {};

TEST_P(SecondDose, CountsDosesOfTheKindInThe150DaysBefore) {
  const SecondDoseCase& c = GetParam();
  add_patient("P01", {{"data_nascita", c.birth}});
  // The first character is tested, so an empty date adds no earlier record.
  if (*c.earlier != '\0') {
    // By another professional, before the period: any earlier dose counts.
    add_vaccination("V00", "P01", c.earlier,
                    With({{"id_inoculatore_zd", kOtherId}}, c.earlier_changes));
  }
  add_vaccination("V01", "P01", "2015-11-20");
  start_in_period();
  // The period starts on 2015-11-01, so only V01 is in it. Every earlier record is reached only by
  // the second-dose search.
  form().edt_Dal.Date = day("2015-11-01");
  form().btn_CaricaClick();
  EXPECT_EQ(kept_ids(), std::vector<std::string>{"V01"});
  EXPECT_EQ(field("V01", "SecondaDose"), c.expected);
}

// The window is 150 days before 2015-11-20. From 2015-06-23 that is 7 + 31 + 31 + 30 + 31 + 20 =
// 150 days, counted; one day more, 2015-06-22, is not. A dose of another kind, a refusal or a
// planned vaccination gives "0". A patient born in 2005 is not assessed, so the field is "".
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondDose,
    ::testing::Values(
        SecondDoseCase{"a_month_before", "2010-03-03", "2015-10-20", {}, "1"},
        SecondDoseCase{"the_day_before", "2010-03-03", "2015-11-19", {}, "1"},
        SecondDoseCase{"150_days_before", "2010-03-03", "2015-06-23", {}, "1"},
        SecondDoseCase{"151_days_before", "2010-03-03", "2015-06-22", {}, "0"},
        SecondDoseCase{"172_days_before", "2010-03-03", "2015-06-01", {}, "0"},
        SecondDoseCase{"none", "2010-03-03", "", {}, "0"},
        SecondDoseCase{
            "of_another_kind", "2010-03-03", "2015-10-20", {{"codice_zd_vaccino", "MEN4"}}, "0"},
        SecondDoseCase{"refused_100_days_before",
                       "2010-03-03",
                       "2015-08-12",
                       {{"vaccino_flag_vari", "X"}},
                       "0"},
        SecondDoseCase{
            "planned_not_given", "2010-03-03", "2015-10-20", {{"programmata", "1"}}, "0"},
        SecondDoseCase{"lower_case_x_is_a_dose",
                       "2010-03-03",
                       "2015-10-20",
                       {{"vaccino_flag_vari", "x"}},
                       "1"},
        SecondDoseCase{"aged_9", "2006-12-31", "2015-10-20", {}, "1"},
        SecondDoseCase{"aged_10_not_assessed", "2005-01-01", "2015-10-20", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the prescriber's fiscal code -------------------------------------------

// The session's trace of what was sent to the server.
class TracedRun : public ExtractionTest {
 protected:
  // The switch is set in the fixture's constructor, before the window starts.
  TracedRun() { installation_.set_switch("log", "yes"); }

  // The trace lines written since the window started.
  std::vector<std::string> trace() const {
    // The whole file is read, so the counts include every line written so far.
    std::ifstream in(zd_tools::log_directory() + "zorvapat.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
  // Counts lines, not occurrences, so a line holding the text twice counts once.
  static int count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& line : lines)
      n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(TracedRun, ConsecutiveRowsOfOneProfessionalCostOneLookup) {
  db_.insert("professionisti", {{"userid", kOtherId}, {"codice_fiscale", kOtherFiscalCode}});
  db_.insert("professionisti", {{"userid", "INF12"}, {"codice_fiscale", "NFRMRA80A01H501Q"}});
  add_patient("P01");
  // The prescriber is looked up only when the professional changes from the row before: three rows
  // of U000002 cost one lookup, INF12 one more, "" none, then U000002 again costs a third.
  const char* performers[] = {kOtherId, kOtherId, kOtherId, "INF12", "", kOtherId};
  for (int i = 0; i < 6; ++i) {
    add_vaccination("V0" + std::to_string(i + 1), "P01", "2015-10-0" + std::to_string(i + 1),
                    {{"id_inoculatore_zd", performers[i]}});
  }
  start_in_period();
  form().rbEsecutoreClick(form().rbTitolare);
  form().btn_CaricaClick();

  ASSERT_EQ(kept_ids().size(), 6u);
  for (const char* id : {"V01", "V02", "V03", "V06"})
    EXPECT_EQ(field(id, "CodiceFiscalePrescrittore"), kOtherFiscalCode) << id;
  EXPECT_EQ(field("V04", "CodiceFiscalePrescrittore"), "NFRMRA80A01H501Q");
  // A vaccination with no professional gets an empty prescriber code.
  EXPECT_EQ(field("V05", "CodiceFiscalePrescrittore"), "");
  const std::vector<std::string> lines = trace();
  // U000002, INF12, then U000002 again after the row without a professional.
  EXPECT_EQ(count(lines, ", carica, userid="), 3);
  // An id of 7 characters goes as its 14 hexadecimal digits, another as it is.
  EXPECT_EQ(count(lines, ", carica, userid=" + hex_key(kOtherId) + ")"), 2);
  EXPECT_EQ(count(lines, ", carica, userid=INF12)"), 1);
}

TEST_F(TracedRun, EveryHostObjectOfTheRunIsReleased) {
  // A child's row also runs the second-dose search, so its dataset is among the objects counted.
  add_patient("P01", {{"data_nascita", "2010-01-01"}});  // a child: the second-dose search
  add_vaccination("V01", "P01", "2015-10-01");
  start_in_period();
  form().btn_CaricaClick();
  ASSERT_EQ(kept_ids().size(), 1u);

  // "new_object(i_hl_dataset, vaccino) = H2;" and "destroy_object(H2) = ;"
  std::multiset<std::string> made;
  std::multiset<std::string> destroyed;
  for (const std::string& line : trace()) {
    // Professional objects are left out of the count.
    if (line.find("new_object(i_") != std::string::npos &&
        line.find("i_professionista") == std::string::npos) {
      // The handle is what follows " = " up to the final ';'.
      size_t at = line.rfind(" = ") + 3;
      made.insert(line.substr(at, line.rfind(';') - at));
    }
    size_t at = line.find("destroy_object(");
    if (at != std::string::npos) {
      // Skips the 15 characters of "destroy_object(" to reach the handle.
      at += 15;
      destroyed.insert(line.substr(at, line.find(')', at) - at));
    }
  }
  EXPECT_EQ(made.size(), 3u);  // two "vaccino" datasets and "i_vaccino"
  // The multisets must be equal, so each handle made is destroyed exactly as many times as it was
  // made.
  EXPECT_EQ(destroyed, made);
}

// --- what the window shows during the run -----------------------------------

TEST_F(ExtractionTest, TheButtonCountsEveryHostRowWithTheWindowStill) {
  add_patient("P01");
  add_vaccination("V01", "P01", "2015-10-01");
  add_vaccination("V02", "P01", "2015-10-02", {{"codice_zd_vaccino", "CO01"}});  // skipped
  add_vaccination("V03", "P01", "2015-10-03");
  start_in_period();
  form().btn_CaricaClick();

  // One Moment per host row walked, including the skipped V02, so the caption counts rows walked,
  // not rows kept.
  ASSERT_EQ(events_.moments.size(), 3u);
  const char* captions[] = {"1 di 3", "2 di 3", "3 di 3"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events_.moments[i].caption, captions[i]);
    EXPECT_TRUE(events_.moments[i].wait_cursor);
    EXPECT_TRUE(events_.moments[i].input_locked);
  }
  // After the run, the caption, the cursor and the input lock are all restored.
  EXPECT_EQ(form().btn_Carica.Caption, "Estrai");
  EXPECT_FALSE(events_.wait_cursor());
  EXPECT_FALSE(form().InputLocked);
}

}  // namespace
}  // namespace extraction_test
