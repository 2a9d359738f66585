// The login dialog, without a screen: what it shows and what its buttons do.
// The Qt program draws the dialog from these fields (the logo on the left,
// bold labels above the two edits, the password masked, the focus first in
// the password) and calls the handlers; the edits' texts live here.
//
// States: open (ModalResult None) until "&OK" logs in a titolare doctor
// (Ok) or "&Annulla" closes it (Cancel). A refused attempt leaves it open
// with its texts for another one.
#ifndef VACCINAZIONI_SESSION_FORMLOGIN_H_
#define VACCINAZIONI_SESSION_FORMLOGIN_H_

#include <memory>
#include <string>

#include "foundation/zd_wrap_zorvapat.h"
#include "session/login.h"
#include "session/modal_result.h"
#include "session/user.h"

class TfrmLogin {
 public:
  static constexpr const char* kCaption = "Duziviz";
  static constexpr const char* kLabelUtente = "Utente";
  static constexpr const char* kLabelPassword = "Password";
  static constexpr const char* kButtonOK = "&OK";  // the default button (Enter)
  static constexpr const char* kButtonAnnulla = "&Annulla";
  static constexpr const char* kStatusText = " Inserire Nome Utente e Password di Zorvane";
  static constexpr char kPasswordChar = '*';
  static constexpr const char* kFirstFocus = "editPassword";

  // Fills editUtente with the last user name that the host left in the
  // registry ("ultimo_utente" of "\SOFTWARE\Brelloni"); the program never writes it.
  TfrmLogin();
  // Wipes the password typed: only the session keeps it.
  ~TfrmLogin();
  TfrmLogin(const TfrmLogin&) = delete;
  TfrmLogin& operator=(const TfrmLogin&) = delete;

  // The texts of the two edits. The password is wiped once the session has
  // taken it (the dialog closes with OK) and when the dialog ends.
  std::string editUtente;
  std::string editPassword;

  // The session to log in with, set by the creator and owned by it.
  Tzd_wrap_zorvapat* Session = nullptr;

  // The user of the last attempt (empty before the first one).
  TUser& User() { return *FUser; }
  // Hands the user over to the caller; the dialog keeps an empty one.
  std::unique_ptr<TUser> TakeUser();

  // "&OK": one login attempt with the hourglass shown, a new TUser each time.
  // True when the dialog closes with OK; otherwise it stays open.
  bool OKClick();
  // "&Annulla": closes the dialog without OK.
  void AnnullaClick();

  TModalResult ModalResult() const { return FModalResult; }
  // How the last attempt ended (kRefused before the first one).
  login::TOutcome Outcome() const { return FOutcome; }

 private:
  std::unique_ptr<TUser> FUser = std::make_unique<TUser>();
  TModalResult FModalResult = TModalResult::None;
  login::TOutcome FOutcome = login::TOutcome::kRefused;
};

#endif  // VACCINAZIONI_SESSION_FORMLOGIN_H_
