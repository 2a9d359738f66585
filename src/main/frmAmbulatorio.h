// The practice-location dialog, without a screen: the doctor finds the
// municipality of the practice by name in the host's municipality dictionary,
// and its ISTAT code is stored as a host option of this machine
// ("codice_comune_ambulatorio" in the scope "macchina"), so that the next
// dialog opens already filled. The regional file needs that code.
//
// The caller sets Session and CodiceRegione, shows the dialog (FormActivate)
// and, when it ends with OK, reads CodiceIstatComune and NomeComune; the
// option has been stored by then. The Qt program draws each control from
// its state here, sets edt_rampa.Text and calls edt_ComuneChange on every
// change of the search text.
//
// States: open (ModalResult None), empty or pre-filled from the stored
// option; each search fills both fields (one municipality found) or empties
// them and reports the count in edt_eco; OK with a code stores it and ends
// the dialog (Ok); "Annulla" or Escape ends it without storing (Cancel).
#ifndef VACCINAZIONI_MAIN_FRMAMBULATORIO_H_
#define VACCINAZIONI_MAIN_FRMAMBULATORIO_H_

#include <string>
#include <vector>

#include "form/controls.h"
#include "foundation/zd_wrap_zorvapat.h"
#include "session/modal_result.h"

class TfrmDatiAmbulatorio {
 public:
  TfrmDatiAmbulatorio();

  std::string Caption = "Dati Ambulatorio";

  TLabel Label3;                          // "Cerca:"
  TEdit edt_rampa;                        // the search text
  TLabel lbl_comune;                      // "Comune:"
  TEdit edt_Comune;                       // read-only: the name of the municipality found
  TLabel Label1;                          // "Codice ISTAT:"
  TEdit edt_comune_istat;                 // disabled: its ISTAT code
  TEdit edt_eco;                          // disabled: the message line
  TButton Button1;                        // "OK"
  TButton Button2;                        // "Annulla"
  std::string DefaultButton = "Button1";  // pressed by Enter
  std::string CancelButton = "Button2";   // pressed by Escape

  // The controls that take the focus, in tab order.
  std::vector<std::string> TabOrder = {"edt_rampa", "edt_Comune", "edt_comune_istat",
                                       "edt_eco",   "Button1",    "Button2"};
  // The control with the focus.
  std::string ActiveControl = "edt_rampa";

  // Inputs: the host session (owned by the caller) and the region code that
  // limits the search.
  Tzd_wrap_zorvapat* Session = nullptr;
  std::string CodiceRegione;

  // Results, taken from the two fields on "OK".
  std::string CodiceIstatComune;
  std::string NomeComune;

  // Fills both fields from the stored option, when there is one and the
  // host answered both reads (else both stay empty).
  void FormActivate();
  // Searches the region's municipalities for the text of edt_rampa: an exact
  // name (in any letter case) wins, else the names that begin with it.
  void edt_ComuneChange();
  // "OK": takes the results; with a code, stores it and closes the dialog
  // (true); without one, the error box and the dialog stays open.
  bool Button1Click();
  // "Annulla": closes the dialog; nothing is stored.
  void Button2Click();
  // False, after the "ERRORE" box and with the focus back in the search, when
  // no municipality code is filled.
  bool Valida();

  TModalResult ModalResult() const { return FModalResult; }

 private:
  // The first value that the statement reads from the host; "" when it fails.
  std::string sql(const std::string& statement) const;

  TModalResult FModalResult = TModalResult::None;
};

#endif  // VACCINAZIONI_MAIN_FRMAMBULATORIO_H_
