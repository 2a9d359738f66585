// zorvapat.exe as the program meets it: login, the patient list, the host
// objects and their filters, handles and options, on the practice database.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/host_dataset.h"
#include "host/host_test_support.h"

namespace {

using host_fixture::hex_key;
using host_test::PracticeTest;

// Starts with '|' so it can be appended to any criteria. Both bounds are inclusive:
// VaccinationFilters keeps a vaccination on the first day and one on the last.
const std::string kPeriod = "|dalla_data=2015-09-01|alla_data=2016-01-31";

class ServerTest : public PracticeTest {
 protected:
  // The values of one attribute over every row of a loaded object, joined by ",".
  std::string column(const std::string& handle, const std::string& attribute) {
    int rows = std::stoi(call("call_method_pipe", {handle, "rowcount", ""}));
    std::string values;
    for (int row = 1; row <= rows; ++row) {
      call("call_method_pipe", {handle, "setrow", std::to_string(row)});
      if (row > 1)
        values += ",";
      values += call("call_method_pipe", {handle, "leggi_attributo", attribute});
    }
    return values;
  }

  // Loads a new object of the kind with the criteria and lists one attribute of its rows.
  std::string load(const std::string& kind, const std::string& parameter,
                   const std::string& criteria, const std::string& attribute) {
    // A new object for each load keeps criteria from an earlier load from lingering.
    std::string handle = call("new_object", {kind, parameter});
    call("call_method_pipe", {handle, "carica", criteria});
    return column(handle, attribute);
  }
};

TEST_F(ServerTest, LoginChecksThePasswordAndTheUser) {
  auto server = start(false);
  // A refused login comes back as a non-empty result, not as an error. A wrong user gets the very
  // same text, so the answer does not tell which part was wrong.
  std::string refused = server->call("connetti", {practice::kLogin, "sbagliata"});
  EXPECT_FALSE(refused.empty());
  EXPECT_EQ(server->call("connetti", {"nessuno", practice::kPassword}), refused);
  EXPECT_THROW(server->call("leggi_attributo", {"userid_utente"}), platform::ZorvaneServerError);

  // Accepting "ROSSI" for the login "rossi" shows that letter case of the login is ignored.
  EXPECT_EQ(server->call("connetti", {"ROSSI", practice::kPassword}), "");
  EXPECT_EQ(server->call("leggi_attributo", {"userid_utente"}), practice::kUserId);
  EXPECT_EQ(server->call("leggi_attributo", {"cognome"}), "Rossi");  // the user is current

  const std::pair<const char*, const char*> attributes[] = {{"tipo_zorva", "T"},
                                                            {"codice_regionale", "R123"},
                                                            {"codice_fiscale", "RSSMRA60A01H501U"},
                                                            {"nome", "Mario"},
                                                            {"cognome", "Rossi"},
                                                            {"asl_di_convenzione", "201"},
                                                            {"codice_regione", "130"},
                                                            {"sconosciuto", ""}};
  // An unknown attribute name answers empty rather than an error.
  for (const auto& [name, value] : attributes) {
    EXPECT_EQ(server->call("utente_leggi_attributo", {name}), value) << name;
  }

  // After disconnetti the user's attributes are refused again, as before the login.
  server->call("disconnetti");
  EXPECT_THROW(server->call("utente_leggi_attributo", {"nome"}), platform::ZorvaneServerError);
}

TEST_F(ServerTest, PatientListOfTheDoctorInCareOnTheDate) {
  db_.insert("pazienti", {{"id_paziente_zd", "P10"},
                          {"titolare", practice::kUserId},
                          {"cognome", "de Santis"},
                          {"nome", "Sara"},
                          {"data_scelta", "2010-01-01"}});
  // With the date 2016-01-31, five patients remain: P01 with "S", P02 with "s", P03, P04 (revoked
  // only after the date) and P10. Left out are P05 (revoked on the date), P06 (died before it),
  // P07 (convention "P") and P08 (chose the doctor after it).
  EXPECT_EQ(call("carica", {"titolare=U000001|alla_data=2016-01-31|tipo_di_convenzione=S"
                            "|non_deceduti|non_revocati",
                            "alfabetico"}),
            "5");
  // After carica the first patient of the list is current. Each skip moves one on and answers
  // empty.
  std::string walked = call("leggi_attributo", {"id_paziente_zd"});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(call("skip"), "");
    walked += "," + call("leggi_attributo", {"id_paziente_zd"});
  }
  // Abate Aldo, Abate Bruno ("s" counts as "S"), de Santis (letter case aside),
  // Neri (revoked the day after), Verdi.
  EXPECT_EQ(walked, "P03,P02,P10,P04,P01");
  // Past the end of the list no patient is current, not the last one.
  error_of("skip");
  EXPECT_EQ(call("leggi_attributo", {"id_paziente_zd"}), "");

  // Without the date every death and revocation excludes.
  EXPECT_EQ(call("carica", {"titolare=U000001|non_deceduti|non_revocati", "alfabetico"}), "6");
  // The count of 6 just above is P01, P02, P03, P07, P08 and P10. Without a date, P04 and P05
  // (revoked) and P06 (dead) drop at any date. Here a doctor with no patients gives 0, and then
  // skip is an error.
  EXPECT_EQ(call("carica", {"titolare=U000003", "alfabetico"}), "0");
  error_of("skip");
  // Each is an error: an unknown criteria item, a date not in the yyyy-mm-dd form, and an unknown
  // order.
  error_of("carica", {"titolare=U000001|ignoto", "alfabetico"});
  error_of("carica", {"titolare=U000001|alla_data=31/01/2016", "alfabetico"});
  error_of("carica", {"titolare=U000001", "per_data"});
}

TEST_F(ServerTest, PatientAttributesOfTheSelectedPatient) {
  // Patients are selected by the hex_key form of their id; the plain id is refused a few lines
  // below.
  EXPECT_EQ(call("select_single", {hex_key("P01")}), "");
  const std::pair<const char*, const char*> attributes[] = {
      {"id_paziente_zd", "P01"},
      {"codice_fiscale", "VRDNNA50C41H501Z"},
      {"cognome", "Verdi"},
      {"nome", "Anna"},
      {"sesso", "F"},
      {"data_nascita", "1950-03-01"},
      {"telefono", "06 1234"},
      {"persona\\domicilio\\indirizzo\\via_piazza", "Via Roma"},
      {"persona\\domicilio\\indirizzo\\comune", "Roma"},
      {"persona\\e-mail", "anna@example.it"},
      {"persona\\telefono_cellulare", ""},
      {"data_scelta", "2010-01-01"},
      {"data_revoca", ""},
      {"convenzione_ssn", "S"},
      {"decesso\\data_evento", ""},
      {"userid_utente", practice::kUserId},
      {"persona\\domicilio", ""},
  };
  // Nested attributes are named by backslash paths. An empty field, and a group such as
  // persona\domicilio, both read as empty.
  for (const auto& [name, value] : attributes) {
    EXPECT_EQ(call("leggi_attributo", {name}), value) << name;
  }
  // For P01 the answer is the stored occupation, the code in brackets followed by the text. For
  // P06 the same request answers empty.
  EXPECT_EQ(call("risultato_accertamento", {"3550", "-1"}), "[12] Insegnante");

  call("select_single", {hex_key("P06")});
  EXPECT_EQ(call("leggi_attributo", {"decesso\\data_evento"}), "2015-12-01");
  EXPECT_EQ(call("risultato_accertamento", {"3550", "-1"}), "");

  // After a failed select no patient is current, neither the one selected before nor any other.
  error_of("select_single", {hex_key("P99")});
  error_of("select_single", {"P01"});
  // a patient that cannot be found leaves none current, not the one before
  EXPECT_EQ(call("leggi_attributo", {"id_paziente_zd"}), "");
  EXPECT_EQ(call("leggi_attributo", {"cognome"}), "");
}

TEST_F(ServerTest, VaccinationFilters) {
  const struct {
    std::string criteria;
    std::string ids;
  } cases[] = {
      // first and last day of the period kept, a planned one dropped, a refusal kept
      {"codice=%|titolare=U000001" + kPeriod + "|filtro_vaccini_eseguiti", "V01,V06,V02"},
      {"codice=%|titolare=U000001" + kPeriod, "V01,V05,V06,V02"},
      // another doctor's patient vaccinated by this doctor
      {"codice=%|esecutore=U000001" + kPeriod + "|filtro_vaccini_eseguiti", "V01,V06,V07"},
      {"codice=" + hex_key("P01"), "V01,V02"},
      {"codice=" + hex_key("P02") + kPeriod, ""},
      {"codice=" + hex_key("P02") + "|dalla_data=2016-02-01|alla_data=2016-02-01", "V04"},
  };
  // Ids come in row order, which follows data_esecuzione (see VaccinationAttributes). With
  // esecutore, V02 drops because U000002 gave it, while V07 stays because U000001 vaccinated
  // another doctor's patient. A period of one day, 2016-02-01 to 2016-02-01, still holds V04 given
  // on that day.
  for (const auto& c : cases) {
    EXPECT_EQ(load("i_hl_dataset", "vaccino", c.criteria, "id_vaccino_zd"), c.ids) << c.criteria;
  }
}

TEST_F(ServerTest, VaccinationAttributes) {
  // Both kinds load the same criteria. The i_vaccino handle must not be blank, since it comes back
  // blank only on a host without i_vaccino.
  std::string v = call("new_object", {"i_hl_dataset", "vaccino"});
  std::string iv = call("new_object", {"i_vaccino", ""});
  ASSERT_FALSE(iv.empty());
  for (const std::string& handle : {v, iv}) {
    EXPECT_EQ(call("call_method_pipe",
                   {handle, "carica",
                    "codice=%|titolare=U000001" + kPeriod + "|filtro_vaccini_eseguiti"}),
              "3");
  }
  // The second row is P03's refusal, which has no lot, so its value is empty. The format is
  // checked case by case in LotAndExpiry.
  EXPECT_EQ(column(v, "lotto_e_scadenza"), "AB123         251231,,ABCDEFGHIJKLMN170630");
  EXPECT_EQ(column(v, "vaccino_flag_vari"), ",X,");
  EXPECT_EQ(column(v, "codice_no_vax"), ",RIF1,");
  EXPECT_EQ(column(v, "id_paziente_zd"), "P01,P03,P01");
  EXPECT_EQ(column(v, "data_esecuzione"), "2015-09-01,2015-10-11,2016-01-31");
  EXPECT_EQ(column(v, "codice_zd_categoria_rischio_vaccino_sani"), ",,");
  // Only the i_vaccino object fills the risk category; i_hl_dataset answers empty for it on every
  // row.
  EXPECT_EQ(column(iv, "codice_zd_categoria_rischio_vaccino_sani"), "S01,,");
  EXPECT_EQ(column(iv, "attributo_ignoto"), ",,");

  // With 3 rows, setrow accepts only 1 to 3; 0, 4 and a non-number are errors.
  error_of("call_method_pipe", {v, "setrow", "0"});
  error_of("call_method_pipe", {v, "setrow", "4"});
  error_of("call_method_pipe", {v, "setrow", "uno"});
  error_of("call_method_pipe", {v, "ordina", ""});
  // Each is an error: an unknown method, an esenzione item on a vaccino object, and a codice that
  // is neither '%' nor the hex form.
  error_of("call_method_pipe", {v, "carica", "codice=%|esenzione=1"});
  error_of("call_method_pipe", {v, "carica", "codice=P01"});
  std::string fresh = call("new_object", {"i_hl_dataset", "vaccino"});
  // A new object has no current row, so reading an attribute is an error rather than an empty
  // answer.
  error_of("call_method_pipe", {fresh, "leggi_attributo", "lotto"});  // no row yet
}

TEST(LotAndExpiry, LotInFourteenCharactersThenTheExpiry) {
  const struct {
    const char* lot;
    const char* expiry;
    const char* text;
  } cases[] = {
      {"AB123", "2025-12-31", "AB123         251231"},
      {"ABCDEFGHIJKLMNOP", "2017-06-30", "ABCDEFGHIJKLMN170630"},
      {"", "2017-06-30", "              170630"},
      {"ÀÈÌÒÙàèìòùÀÈÌÒÙ", "2017-06-30", "ÀÈÌÒÙàèìòùÀÈÌÒ170630"},
      // Without an expiry the 15th character on would read as one.
      {"LOTTO123456789250630", "", "LOTTO123456789"},
      {"AB123", "", "AB123"},
  };
  // The lot is padded with spaces or cut to 14 characters, then the expiry follows as yymmdd. For
  // example, "AB123" plus 9 spaces, then 2025-12-31 as 251231. Accented letters count as one
  // character each. With no expiry the lot is only cut, never padded.
  for (const auto& c : cases)
    EXPECT_EQ(host::lot_and_expiry(c.lot, c.expiry), c.text) << c.lot << " " << c.expiry;
}

TEST_F(ServerTest, ExemptionAndProblemFilters) {
  std::string patient = "codice=" + hex_key("P01");
  // Expired in 2000 dropped; one without expiry and one expiring today kept.
  EXPECT_EQ(load("i_hl_dataset", "esenzione", patient + "|filtro_esenzioni_non_scadute",
                 "codice_zd_esenzione"),
            "013,M009");
  // Without filtro_esenzioni_non_scadute all three of P01's exemptions load, including M048, which
  // the filter dropped.
  EXPECT_EQ(load("i_hl_dataset", "esenzione", patient, "codice_zd_esenzione"), "M048,013,M009");
  // Closed last year and closed today dropped.
  EXPECT_EQ(load("i_hl_dataset", "problema", patient + "|filtro_attivi", "codice_icd9_cm"),
            "250.00");
  EXPECT_EQ(load("i_hl_dataset", "problema", patient + "|filtro_attivi", "nome_problema"),
            "Diabete");
  EXPECT_EQ(load("i_hl_dataset", "problema", patient, "codice_icd9_cm"), "250.00,493.9,V22.1");
  // P02 has no active problem, so the filtered load has no rows and joins to an empty text.
  EXPECT_EQ(load("i_hl_dataset", "problema", "codice=" + hex_key("P02") + "|filtro_attivi",
                 "codice_icd9_cm"),
            "");
}

// A professional by id, by its hexadecimal form or by fiscal code, and
// whether he is a user of the host: a user listed as professional too, a
// user only, a nurse of a vaccination centre known without a login.
TEST_F(ServerTest, ProfessionalByIdOrFiscalCodeAndWhetherAUser) {
  // VAC12 is a professional with no user of the host, so utente_zorva reads "N".
  db_.insert("professionisti", {{"userid", "VAC12"},
                                {"codice_fiscale", "SNTLNE75D45G482W"},
                                {"cognome", "Santoro"},
                                {"nome", "Elena"}});
  // One object serves every case; each carica replaces what the one before loaded.
  std::string handle = call("new_object", {"i_professionista", ""});
  const struct {
    std::string criteria;
    std::string count;
    std::string fiscal_code;
    std::string surname;
    std::string user;
  } cases[] = {
      {"userid=" + std::string(practice::kOtherDoctor), "1", "BNCLGU70B02F205X", "", "S"},
      {"userid=" + hex_key(practice::kOtherDoctor), "1", "BNCLGU70B02F205X", "", "S"},
      {"userid=" + std::string(practice::kUserId), "1", "RSSMRA60A01H501U", "Rossi", "S"},
      {"userid=VAC12", "1", "SNTLNE75D45G482W", "Santoro", "N"},
      {"codice_fiscale=RSSMRA60A01H501U", "1", "RSSMRA60A01H501U", "Rossi", "S"},
      {"codice_fiscale=SNTLNE75D45G482W", "1", "SNTLNE75D45G482W", "Santoro", "N"},
      {"codice_fiscale=BNCLGU70B02F205X", "1", "BNCLGU70B02F205X", "", "S"},
      {"userid=U999999", "0", "", "", ""},
      {"codice_fiscale=XXXXXX00X00X000X", "0", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.criteria);
    EXPECT_EQ(call("call_method_pipe", {handle, "carica", c.criteria}), c.count);
    // U000002 is found by plain or hex id, and by fiscal code, with an empty surname and "S". When
    // nothing is found (count "0"), no attribute is read.
    if (c.count == "1") {
      EXPECT_EQ(call("call_method_pipe", {handle, "leggi_attributo", "codice_fiscale"}),
                c.fiscal_code);
      EXPECT_EQ(call("call_method_pipe", {handle, "leggi_attributo", "cognome"}), c.surname);
      EXPECT_EQ(call("call_method_pipe", {handle, "leggi_attributo", "utente_zorva"}), c.user);
    }
  }
  // Only userid and codice_fiscale may be used as criteria; cognome is an error.
  error_of("call_method_pipe", {handle, "carica", "cognome=Rossi"});
}

TEST_F(ServerTest, HostWithoutIVaccinoAnswersABlankHandle) {
  // With has_i_vaccino set to "0", new_object answers a blank handle instead of an error, while
  // the i_hl_dataset vaccino kind still works.
  db_.set_property("has_i_vaccino", "0");
  EXPECT_EQ(call("new_object", {"i_vaccino", ""}), "");
  EXPECT_FALSE(call("new_object", {"i_hl_dataset", "vaccino"}).empty());
}

TEST_F(ServerTest, HandlesAreCheckedAndBelongToTheirProcess) {
  std::string handle = call("new_object", {"i_hl_dataset", "esenzione"});
  // A destroyed handle can neither be used nor destroyed again. A made-up handle is refused, and
  // so are kinds the host does not serve.
  EXPECT_EQ(call("destroy_object", {handle}), "");
  error_of("call_method_pipe", {handle, "rowcount", ""});
  error_of("destroy_object", {handle});
  error_of("call_method_pipe", {"ABC-1", "rowcount", ""});
  error_of("new_object", {"i_hl_dataset", "ricetta"});
  error_of("new_object", {"i_paziente", ""});

  std::string earlier = call("new_object", {"i_hl_dataset", "vaccino"});
  // server_ is replaced by a new process, and a handle made by the earlier process is refused
  // there.
  server_ = start();
  error_of("call_method_pipe", {earlier, "rowcount", ""});
}

TEST_F(ServerTest, OptionsAreKeptPerScopeAndKey) {
  EXPECT_EQ(call("get_opzione", {"macchina", "codice_comune_ambulatorio"}), "");
  // The later macchina value replaces the earlier one for the same key, and the utente scope keeps
  // its own value.
  call("set_opzione", {"macchina", "codice_comune_ambulatorio", "058091"});
  call("set_opzione", {"utente", "codice_comune_ambulatorio", "001001"});
  call("set_opzione", {"macchina", "codice_comune_ambulatorio", "058090"});
  auto other = start();  // another process reads what this one stored
  EXPECT_EQ(other->call("get_opzione", {"macchina", "codice_comune_ambulatorio"}), "058090");
  EXPECT_EQ(other->call("get_opzione", {"utente", "codice_comune_ambulatorio"}), "001001");
}

TEST_F(ServerTest, ExecutableCarriesItsVersionMarker) {
  // Reads the whole executable. Exactly one FILEVERSION= must appear, followed by the version and
  // padded with NUL bytes to 48 bytes in all.
  std::ifstream file(executable(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t at = bytes.find("FILEVERSION=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(bytes.find("FILEVERSION=", at + 1), std::string::npos);
  // Adjacent string literals join, so VACCINAZIONI_HOST_VERSION must expand to a literal. resize
  // pads with '\0', or cuts a version longer than 36 characters.
  std::string expected = "FILEVERSION=" VACCINAZIONI_HOST_VERSION;
  expected.resize(48, '\0');
  EXPECT_EQ(bytes.substr(at, 48), expected);
}

// The property 'termina_dopo_richieste' ends the first server of the
// installation, as if killed, on reading the frame it names; every frame
// counts. A server started again serves on, until the marker left beside the
// database is removed.
TEST_F(ServerTest, EndsOnTheFrameThePropertyNamesOnceForTheInstallation) {
  // With "3", the server ends on its third frame: here new and get_error are answered, and the
  // next call finds the server lost. The lambda returns true only when the call throws with
  // server_lost set; an error answer gives false.
  db_.set_property("termina_dopo_richieste", "3");
  const std::string marker = installation_.directory() + "zorvane.db.terminato";
  auto lost_at_third_frame = [](platform::ZorvaneServer& server) {
    try {
      server.call("get_error");
    } catch (const platform::ZorvaneServerError& e) {
      return e.server_lost();
    }
    return false;
  };

  auto first = start(false);
  EXPECT_EQ(first->call("new"), "");
  EXPECT_EQ(first->call("get_error"), "");
  EXPECT_TRUE(lost_at_third_frame(*first));
  EXPECT_TRUE(std::filesystem::exists(marker));

  // The marker is already present, so a server started again answers past its third frame; five
  // calls are made here.
  auto second = start(false);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(second->call("get_error"), "");

  // Removing the marker arms the property again. The error answer to the unknown member still
  // counts as one of the three frames.
  std::filesystem::remove(marker);
  auto third = start(false);
  EXPECT_THROW(third->call("membro_inesistente"), platform::ZorvaneServerError);  // an error answer
  EXPECT_EQ(third->call("new"), "");
  EXPECT_TRUE(lost_at_third_frame(*third));
}

}  // namespace
