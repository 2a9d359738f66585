/*
 * Plain setters for TUser's fields. Each copies the value as given, with no trimming or checks, so
 * a Tipo of "T " is not a titolare.
 */
#include "session/user.h"

void TUser::SetNome(const std::string& value) {
  FNome = value;
}

void TUser::SetCognome(const std::string& value) {
  FCognome = value;
}

void TUser::SetUserId(const std::string& value) {
  FUserId = value;
}

void TUser::SetTipo(const std::string& value) {
  FTipo = value;
}

void TUser::SetCodiceFiscale(const std::string& value) {
  FCodiceFiscale = value;
}

void TUser::SetCodiceRegionale(const std::string& value) {
  FCodiceRegionale = value;
}

void TUser::SetAsl(const std::string& value) {
  FAsl = value;
}
