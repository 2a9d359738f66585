/*
 * Each render is recorded before the mode is looked at, so raised and failed renders are listed
 * too. Depending on the mode, the render then raises, fails, or writes the header and XSL-FO text
 * to the target.
 */
#include "platform/scripted_fo_engine.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "platform/write_error.h"

namespace platform {

bool ScriptedFOEngine::RenderToPath(const std::string& fo_text, const std::string& pdf_path) {
  renders_.push_back(Render{fo_text, pdf_path});
  if (mode_ == Mode::kRaise)
    throw std::runtime_error("rendering broke");
  set_last_failure("");
  if (mode_ == Mode::kFail || fo_text.empty()) {
    set_last_failure(fo_text.empty() ? "testo XSL-FO assente" : reason_);
    return false;
  }
  // The write failure's reason is read from errno, so it is cleared first rather than left from an
  // earlier call.
  errno = 0;
  std::ofstream out(pdf_path, std::ios::binary | std::ios::trunc);
  out << kScriptedPdfHeader << fo_text;
  if (!out) {
    set_last_failure(system_error_text(errno));
    return false;
  }
  return true;
}

}  // namespace platform
