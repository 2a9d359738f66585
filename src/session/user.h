// The logged-in doctor: the identity that the login reads from the host user's
// attributes. Every field is empty until a login fills it.
#ifndef VACCINAZIONI_SESSION_USER_H_
#define VACCINAZIONI_SESSION_USER_H_

#include <string>

class TUser {
 public:
  const std::string& Nome() const { return FNome; }
  const std::string& Cognome() const { return FCognome; }
  const std::string& UserId() const { return FUserId; }
  // "T" for a titolare doctor; any other text (a lower-case "t" too) is another kind of user.
  const std::string& Tipo() const { return FTipo; }
  const std::string& CodiceFiscale() const { return FCodiceFiscale; }
  const std::string& CodiceRegionale() const { return FCodiceRegionale; }
  const std::string& Asl() const { return FAsl; }

  void SetNome(const std::string& value);
  void SetCognome(const std::string& value);
  void SetUserId(const std::string& value);
  void SetTipo(const std::string& value);
  void SetCodiceFiscale(const std::string& value);
  void SetCodiceRegionale(const std::string& value);
  void SetAsl(const std::string& value);

 private:
  std::string FNome;
  std::string FCognome;
  std::string FUserId;
  std::string FTipo;
  std::string FCodiceFiscale;
  std::string FCodiceRegionale;
  std::string FAsl;
};

#endif  // VACCINAZIONI_SESSION_USER_H_
