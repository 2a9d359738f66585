// The practice-location dialog against the host server, on the municipality
// dictionary of every Italian municipality (the demo's comuni.csv): searches by
// exact name and by prefix, apostrophes, the region limit, the stored option.
#include <signal.h>

#include "demo/municipalities.h"
#include "dialogs/dialog_fixture.h"
#include "main/frmAmbulatorio.h"

namespace {

using dialogs_test::HostTest;

// The text of the box shown when OK is pressed with no municipality chosen.
constexpr const char* kErrorText = "Deve essere valorizzato il comune dell'ambulatorio!";

// Each test gets a region-130 titolare, the full municipality dictionary in comu_diz, a logged-in
// session, and a dialog bound to that session with region "130".
class AmbulatorioTest : public HostTest {
 protected:
  AmbulatorioTest() {
    add_doctor("rossi", "segreta", "U000001", "T");
    // All dictionary rows go in one transaction, committed together instead of once per row.
    db_.exec("BEGIN");
    for (const demo::Municipality& m : demo::load_municipalities(VACCINAZIONI_DEMO_COMUNI)) {
      // Rows of type "10": code1 holds the ISTAT code, code4 the region and dbvdescr the name, the
      // columns the dialog's queries filter on and read.
      db_.insert("comu_diz", {{"tipo", "10"},
                              {"code1", m.istat},
                              {"code2", m.province},
                              {"code3", m.cadastral},
                              {"code4", m.region},
                              {"dbvdescr", m.name}});
    }
    db_.exec("COMMIT");
    session_->init("Duziviz", "");
    session_->connetti("rossi", "segreta");
    dialog_.Session = session_.get();
    dialog_.CodiceRegione = "130";
  }

  // Sets the search text and fires the change handler, as a keystroke in the field would.
  void type(const std::string& text) {
    dialog_.edt_rampa.Text = text;
    dialog_.edt_ComuneChange();
  }

  // The option the dialog keeps under the "macchina" section.
  std::string stored() { return session_->get_opzione("macchina", "codice_comune_ambulatorio"); }

  // Declared before dialog_, so the session outlives the dialog that points at it.
  std::unique_ptr<Tzd_wrap_zorvapat> session_ = new_session();
  TfrmDatiAmbulatorio dialog_;
};

TEST_F(AmbulatorioTest, OpensWithItsControlsAndTheFocusInTheSearch) {
  EXPECT_EQ(dialog_.Caption, "Dati Ambulatorio");
  EXPECT_EQ(dialog_.Label3.Caption, "Cerca:");
  EXPECT_EQ(dialog_.lbl_comune.Caption, "Comune:");
  EXPECT_EQ(dialog_.Label1.Caption, "Codice ISTAT:");
  EXPECT_TRUE(dialog_.edt_rampa.Enabled);
  EXPECT_FALSE(dialog_.edt_rampa.ReadOnly);
  EXPECT_TRUE(dialog_.edt_Comune.ReadOnly);
  EXPECT_FALSE(dialog_.edt_comune_istat.Enabled);
  EXPECT_FALSE(dialog_.edt_eco.Enabled);
  EXPECT_EQ(dialog_.Button1.Caption, "OK");
  EXPECT_EQ(dialog_.Button2.Caption, "Annulla");
  EXPECT_EQ(dialog_.DefaultButton, "Button1");
  EXPECT_EQ(dialog_.CancelButton, "Button2");
  ASSERT_FALSE(dialog_.TabOrder.empty());
  EXPECT_EQ(dialog_.TabOrder.front(), "edt_rampa");
  EXPECT_EQ(dialog_.ActiveControl, "edt_rampa");
  EXPECT_EQ(dialog_.ModalResult(), TModalResult::None);
}

TEST_F(AmbulatorioTest, OneMunicipalityFoundFillsBothFields) {
  const struct {
    const char* typed;
    const char* name;
    const char* code;
  } cases[] = {
      {"Ortona", "Ortona", "069058"},      // also the beginning of "Ortona dei Marsi"
      {"castelli", "Castelli", "067012"},  // any letter case; "Castellalto" begins alike
      {"L'Aquila", "L'Aquila", "066049"},  // the apostrophe doubled inside the SQL text
      {"sulm", "Sulmona", "066098"},       // the only name that begins so
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A stale count is put in first, to show that a single match clears it.
    dialog_.edt_eco.Text = "Trovati 2 comuni!";
    type(c.typed);
    EXPECT_EQ(dialog_.edt_Comune.Text, c.name);
    EXPECT_EQ(dialog_.edt_comune_istat.Text, c.code);
    EXPECT_EQ(dialog_.edt_eco.Text, "");
  }
}

TEST_F(AmbulatorioTest, OtherwiseTheCountIsShownAndBothFieldsEmptied) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"Cast", "Trovati 15 comuni!"},
      {"Sant'", "Trovati 5 comuni!"},
      {"Roma", "Trovati 0 comuni!"},  // a municipality of another region
      {"zzz", "Trovati 0 comuni!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts from a filled dialog (Pescara, 068028), so the emptying can be seen.
    type("Pescara");
    ASSERT_EQ(dialog_.edt_comune_istat.Text, "068028");
    type(c.typed);
    EXPECT_EQ(dialog_.edt_Comune.Text, "");
    EXPECT_EQ(dialog_.edt_comune_istat.Text, "");
    EXPECT_EQ(dialog_.edt_eco.Text, c.message);
  }
}

// The exact name is asked first. When it matches one row, name and code are read with the same
// pattern; when it matches none, the count is asked again with "%" appended. With "Cast" the exact
// count is 0 and the prefix count 15, so no name or code is read, and "L'Aquila" reaches the SQL
// as 'L''Aquila'.
TEST_F(AmbulatorioTest, StatementsAskTheExactNameFirstThenThePrefix) {
  type("L'Aquila");
  type("Cast");
  const std::string tail = " FROM comu_diz WHERE tipo = '10' and code4 = '130' and dbvdescr ilike ";
  EXPECT_EQ(
      traced_calls("sql_into"),
      (std::vector<std::string>{
          "ole_zorvapat.sql_into(zd_gate, SELECT count(*)" + tail + "'L''Aquila') = 1;",
          "ole_zorvapat.sql_into(zd_gate, SELECT dbvdescr" + tail + "'L''Aquila') = L'Aquila;",
          "ole_zorvapat.sql_into(zd_gate, SELECT code1" + tail + "'L''Aquila') = 066049;",
          "ole_zorvapat.sql_into(zd_gate, SELECT count(*)" + tail + "'Cast') = 0;",
          "ole_zorvapat.sql_into(zd_gate, SELECT count(*)" + tail + "'Cast%') = 15;",
      }));
}

// With a session that never logged in, the dialog ends as after one exact match whose name and
// code came back empty: both fields blank and no count shown, though edt_eco and edt_Comune were
// filled beforehand.
TEST_F(AmbulatorioTest, FailedRequestsReadAsAnExactMatchWithEmptyValues) {
  auto offline = new_session();  // never logged in: every request fails
  dialog_.Session = offline.get();
  dialog_.edt_eco.Text = "Trovati 15 comuni!";
  dialog_.edt_Comune.Text = "Castelli";
  type("Cast");
  EXPECT_EQ(dialog_.edt_Comune.Text, "");
  EXPECT_EQ(dialog_.edt_comune_istat.Text, "");
  EXPECT_EQ(dialog_.edt_eco.Text, "");
}

TEST_F(AmbulatorioTest, StoredCodePrefillsTheDialogAndAnnullaKeepsIt) {
  // With nothing stored, activation leaves both fields empty.
  dialog_.FormActivate();
  EXPECT_EQ(dialog_.edt_Comune.Text, "");
  EXPECT_EQ(dialog_.edt_comune_istat.Text, "");

  ASSERT_TRUE(session_->set_opzione("macchina", "codice_comune_ambulatorio", "066049"));
  // A second dialog reads the stored code on activation and looks up its name, here L'Aquila for
  // 066049.
  TfrmDatiAmbulatorio next;
  next.Session = session_.get();
  next.CodiceRegione = "130";
  next.FormActivate();
  EXPECT_EQ(next.edt_comune_istat.Text, "066049");
  EXPECT_EQ(next.edt_Comune.Text, "L'Aquila");

  next.edt_rampa.Text = "Pescara";
  next.edt_ComuneChange();
  // Annulla closes with Cancel and writes nothing, so the stored code stays 066049 even though
  // Pescara was found.
  next.Button2Click();
  EXPECT_EQ(next.ModalResult(), TModalResult::Cancel);
  EXPECT_EQ(stored(), "066049");
  EXPECT_TRUE(desktop_.boxes().empty());
}

// The host is lost while the stored code's name is looked up: the dialog
// opens empty, as with no code stored, rather than with a code and no name.
TEST_F(AmbulatorioTest, AStoredCodeWhoseNameCannotBeReadIsNotShown) {
  ASSERT_TRUE(session_->set_opzione("macchina", "codice_comune_ambulatorio", "066049"));
  // The server started again for the dialog's first request ends on the
  // name's query: new, connetti, the probe and new_object of the login,
  // get_opzione sent again, then the probe (6) and the query (7).
  db_.exec("INSERT INTO proprieta_db VALUES ('termina_dopo_richieste', '7')");
  // Killing the server makes the dialog's next request start it again, and the row inserted above
  // makes that new server stop on the name's query.
  ASSERT_EQ(kill(session_->pid_server(), SIGKILL), 0);
  dialog_.FormActivate();
  // Exactly one restart, with the last host error recorded on sql_into, and the stored option
  // untouched.
  EXPECT_EQ(session_->riavvii(), 1);
  EXPECT_EQ(session_->ultimo_errore_host().membro, "sql_into");
  EXPECT_EQ(dialog_.edt_comune_istat.Text, "");
  EXPECT_EQ(dialog_.edt_Comune.Text, "");
  EXPECT_EQ(stored(), "066049");
}

TEST_F(AmbulatorioTest, OkWithoutACodeShowsTheErrorAndStaysOpen) {
  dialog_.CodiceIstatComune = "066049";
  dialog_.NomeComune = "L'Aquila";
  // Earlier results are set, then "Cast" matches 15 municipalities and leaves both fields empty.
  type("Cast");
  dialog_.ActiveControl = "Button1";
  EXPECT_FALSE(dialog_.Button1Click());
  EXPECT_EQ(dialog_.ModalResult(), TModalResult::None);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, kErrorText);
  EXPECT_EQ(desktop_.boxes()[0].caption, "ERRORE");
  // This error box is system-modal, unlike the login's plain boxes, and the focus returns to the
  // search field.
  EXPECT_EQ(desktop_.boxes()[0].kind, platform::MB_OK | platform::MB_SYSTEMMODAL);
  EXPECT_EQ(dialog_.ActiveControl, "edt_rampa");
  // The results already took the empty fields; nothing was stored.
  EXPECT_EQ(dialog_.CodiceIstatComune, "");
  EXPECT_EQ(dialog_.NomeComune, "");
  EXPECT_EQ(stored(), "");
  // No set_opzione request reached the host.
  EXPECT_TRUE(traced_calls("set_opzione").empty());
}

TEST_F(AmbulatorioTest, OkStoresTheCodeForTheNextDialog) {
  ASSERT_TRUE(session_->set_opzione("macchina", "codice_comune_ambulatorio", "066049"));
  dialog_.FormActivate();
  // The search is case-insensitive, so lower case still finds Pescara.
  type("pescara");
  EXPECT_TRUE(dialog_.Button1Click());
  EXPECT_EQ(dialog_.ModalResult(), TModalResult::Ok);
  EXPECT_EQ(dialog_.CodiceIstatComune, "068028");
  EXPECT_EQ(dialog_.NomeComune, "Pescara");
  EXPECT_TRUE(desktop_.boxes().empty());
  EXPECT_EQ(stored(), "068028");

  // This dialog is given no CodiceRegione, yet the stored code still brings back its name.
  TfrmDatiAmbulatorio next;
  next.Session = session_.get();
  next.FormActivate();
  EXPECT_EQ(next.edt_comune_istat.Text, "068028");
  EXPECT_EQ(next.edt_Comune.Text, "Pescara");
}

}  // namespace
