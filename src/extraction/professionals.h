// The professionals the host knows, through the session's "i_professionista"
// object: its users (the practice's doctors, substitutes and nurses, who log
// in) and the professionals it knows without a login (a doctor of the health
// authority, a nurse of a vaccination centre), who report their own doses to
// the regional registry.
#ifndef VACCINAZIONI_EXTRACTION_PROFESSIONALS_H_
#define VACCINAZIONI_EXTRACTION_PROFESSIONALS_H_

#include <optional>
#include <string>

#include "foundation/zd_wrap_zorvapat.h"

namespace extraction {

// An attribute of the host professional with this id; "" when there is none.
// An id of exactly 7 characters is sent as its 14 hexadecimal digits.
std::string UserAttribute(Tzd_wrap_zorvapat& session, const std::string& id,
                          const std::string& attribute);

struct TProfessional {
  std::string nome;
  std::string cognome;
  bool utente = false;  // a user of the host; false for one known without a login
};

// What the host answered when asked for a fiscal code.
struct TProfessionalSearch {
  bool answered = false;               // false: no answer (the host lost, an error)
  std::optional<TProfessional> found;  // none: nobody with that fiscal code
};

// The professional with this fiscal code. A text that is no fiscal code
// (anything but letters and digits) finds nobody without asking the host.
TProfessionalSearch FindProfessional(Tzd_wrap_zorvapat& session, const std::string& fiscal_code);

}  // namespace extraction

#endif  // VACCINAZIONI_EXTRACTION_PROFESSIONALS_H_
