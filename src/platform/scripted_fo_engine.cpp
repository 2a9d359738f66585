#include "platform/scripted_fo_engine.h"

#include <fstream>
#include <stdexcept>

namespace platform {

bool ScriptedFOEngine::RenderToPath(const std::string& fo_text, const std::string& pdf_path) {
  renders_.push_back(Render{fo_text, pdf_path});
  if (mode_ == Mode::kRaise)
    throw std::runtime_error("rendering broke");
  if (mode_ == Mode::kFail || fo_text.empty())
    return false;
  std::ofstream out(pdf_path, std::ios::binary | std::ios::trunc);
  out << kScriptedPdfHeader << fo_text;
  return static_cast<bool>(out);
}

}  // namespace platform
