#include "main/frmAmbulatorio.h"

#include "foundation/host_watch.h"
#include "foundation/tools.h"
#include "platform/desktop.h"

namespace {

constexpr const char* kOption = "codice_comune_ambulatorio";
constexpr const char* kScope = "macchina";

// The text inside a quoted SQL text: every "'" doubled. "%" and "_" stay
// pattern characters of the match.
std::string quoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'')
      out += '\'';
  }
  return out;
}

}  // namespace

TfrmDatiAmbulatorio::TfrmDatiAmbulatorio() {
  Label3.Caption = "Cerca:";
  lbl_comune.Caption = "Comune:";
  edt_Comune.ReadOnly = true;
  Label1.Caption = "Codice ISTAT:";
  edt_comune_istat.Enabled = false;
  edt_eco.Enabled = false;
  Button1.Caption = "OK";
  Button2.Caption = "Annulla";
}

std::string TfrmDatiAmbulatorio::sql(const std::string& statement) const {
  return Session != nullptr ? Session->sql_into("zd_gate", statement) : std::string();
}

void TfrmDatiAmbulatorio::FormActivate() {
  if (Session == nullptr)
    return;
  // The stored code and its name are shown only when both were read whole:
  // a name lost on the way would reach the regional file blank.
  const HostWatch reads(*Session);
  std::string code = Session->get_opzione(kScope, kOption);
  if (tools::is_blank(code))
    return;
  std::string name =
      sql("SELECT dbvdescr FROM comu_diz WHERE tipo = '10' and code1 = '" + code + "'");
  if (!reads.intact())
    return;
  edt_comune_istat.Text = code;
  edt_Comune.Text = name;
}

void TfrmDatiAmbulatorio::edt_ComuneChange() {
  std::string head = " FROM comu_diz WHERE tipo = '10' and code4 = '" + CodiceRegione +
                     "' and dbvdescr ilike '" + quoted(edt_rampa.Text);
  std::string tail = head + "'";
  std::string n = sql("SELECT count(*)" + tail);
  // An exact match wins, even over several rows or a failed count; only
  // without one are the names that begin with the text counted.
  if (n != "0") {
    n = "1";
  } else {
    tail = head + "%'";
    n = sql("SELECT count(*)" + tail);
  }
  if (n == "1") {
    edt_Comune.Text = sql("SELECT dbvdescr" + tail);
    edt_comune_istat.Text = sql("SELECT code1" + tail);
    edt_eco.Text.clear();
  } else {
    edt_Comune.Text.clear();
    edt_comune_istat.Text.clear();
    edt_eco.Text = "Trovati " + n + " comuni!";
  }
}

bool TfrmDatiAmbulatorio::Valida() {
  if (!tools::is_blank(edt_comune_istat.Text))
    return true;
  tools::message_box("Deve essere valorizzato il comune dell'ambulatorio!", "ERRORE",
                     platform::MB_OK);
  ActiveControl = "edt_rampa";
  return false;
}

bool TfrmDatiAmbulatorio::Button1Click() {
  CodiceIstatComune = edt_comune_istat.Text;
  NomeComune = edt_Comune.Text;
  if (!Valida())
    return false;
  if (Session != nullptr)
    Session->set_opzione(kScope, kOption, CodiceIstatComune);
  FModalResult = TModalResult::Ok;
  return true;
}

void TfrmDatiAmbulatorio::Button2Click() {
  FModalResult = TModalResult::Cancel;
}
