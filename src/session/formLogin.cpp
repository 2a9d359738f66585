/*
 * Holds the login dialog's state. OKClick runs one login::Attempt into a fresh TUser and closes
 * with Ok only when it is accepted. The password is wiped at that point and again at destruction.
 */
#include "session/formLogin.h"

#include <utility>

#include "foundation/tools.h"
#include "platform/desktop.h"
#include "platform/secret_text.h"
#include "session/login.h"

TfrmLogin::TfrmLogin()
    : editUtente(tools::reg_read_string(tools::reg_root_machine(), "\\SOFTWARE\\Brelloni",
                                        "ultimo_utente")) {}

TfrmLogin::~TfrmLogin() {
  platform::wipe(editPassword);
}

std::unique_ptr<TUser> TfrmLogin::TakeUser() {
  // The exchange leaves a new empty TUser behind, so User() stays valid after the handover.
  return std::exchange(FUser, std::make_unique<TUser>());
}

bool TfrmLogin::OKClick() {
  if (Session == nullptr)
    return false;
  bool accepted;
  {
    platform::WaitCursor hourglass;
    FUser = std::make_unique<TUser>();
    FOutcome = login::Attempt(editUtente, editPassword, *FUser, *Session);
    accepted = FOutcome == login::TOutcome::kAccepted;
  }
  if (accepted) {
    platform::wipe(editPassword);
    FModalResult = TModalResult::Ok;
  }
  return accepted;
}

void TfrmLogin::AnnullaClick() {
  FModalResult = TModalResult::Cancel;
}
