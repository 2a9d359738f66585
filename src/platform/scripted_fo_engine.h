// An FOEngine for tests: it records every render and, as told, writes a
// stand-in PDF, writes nothing, or raises.
#ifndef VACCINAZIONI_PLATFORM_SCRIPTED_FO_ENGINE_H_
#define VACCINAZIONI_PLATFORM_SCRIPTED_FO_ENGINE_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/fo_engine.h"

namespace platform {

// Why a scripted render failed, unless the test says otherwise.
inline constexpr const char* kScriptedFailure = "il renderer di prova non ha scritto il pdf";

class ScriptedFOEngine : public FOEngine {
 public:
  enum class Mode {
    kRender,  // the target becomes "%PDF-scripted\n" followed by the XSL-FO text
    kFail,    // nothing is written, as a renderer that failed: false
    kRaise,   // std::runtime_error, as a renderer that broke
  };

  struct Render {
    std::string fo_text;
    std::string pdf_path;
  };

  // In kFail, `reason` is what last_failure() then says.
  void set_mode(Mode mode, std::string reason = kScriptedFailure) {
    mode_ = mode;
    reason_ = std::move(reason);
  }
  const std::vector<Render>& renders() const { return renders_; }

  bool RenderToPath(const std::string& fo_text, const std::string& pdf_path) override;

 private:
  Mode mode_ = Mode::kRender;
  std::string reason_ = kScriptedFailure;
  std::vector<Render> renders_;
};

// The header the scripted engine puts before the XSL-FO text it "renders".
inline constexpr const char* kScriptedPdfHeader = "%PDF-scripted\n";

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_SCRIPTED_FO_ENGINE_H_
