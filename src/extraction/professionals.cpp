#include "extraction/professionals.h"

#include <algorithm>
#include <cctype>

#include "foundation/tools.h"
#include "platform/text.h"

namespace extraction {
namespace {

// Only letters and digits go into a search, so that a fiscal code typed
// in the grid can never add a criterion of its own ("|userid=...").
bool IsFiscalCodeText(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

}  // namespace

std::string UserAttribute(Tzd_wrap_zorvapat& session, const std::string& id,
                          const std::string& attribute) {
  const std::string h = session.get_hl_professionista();
  const std::string userid = text::utf8_length(id) == 7 ? tools::string2hex(id) : id;
  const int n = tools::string2int(session.call_method_pipe(h, "carica", "userid=" + userid), 10);
  return n > 0 ? session.call_method_pipe(h, "leggi_attributo", attribute) : "";
}

TProfessionalSearch FindProfessional(Tzd_wrap_zorvapat& session, const std::string& fiscal_code) {
  TProfessionalSearch search;
  if (!IsFiscalCodeText(fiscal_code)) {
    search.answered = true;
    return search;
  }
  const std::string h = session.get_hl_professionista();
  // The count is a number on every answer; a blank one is a failed request.
  const std::string count = session.call_method_pipe(h, "carica", "codice_fiscale=" + fiscal_code);
  if (text::is_blank(count))
    return search;
  search.answered = true;
  if (tools::string2int(count, 10) <= 0)
    return search;
  TProfessional professional;
  professional.nome = session.call_method_pipe(h, "leggi_attributo", "nome");
  professional.cognome = session.call_method_pipe(h, "leggi_attributo", "cognome");
  professional.utente =
      tools::string2bool(session.call_method_pipe(h, "leggi_attributo", "utente_zorva"));
  search.found = professional;
  return search;
}

}  // namespace extraction
