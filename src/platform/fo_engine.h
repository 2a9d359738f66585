// The XSL-FO renderer: turns the XSL-FO text of a report into a PDF file.
//
// FOEngine is the port; the program renders with FopEngine (Apache FOP, a
// child process), tests with ScriptedFOEngine (scripted_fo_engine.h).
//
// A render never damages what was there: the PDF is written under a
// temporary name beside the target and replaces the target only when the
// renderer succeeded, so a failed render leaves an earlier PDF of that name
// intact and no half-written file anywhere. The PDF is a file the user
// saves: it gets the mode the umask gives a new file, as the workbooks do.
#ifndef VACCINAZIONI_PLATFORM_FO_ENGINE_H_
#define VACCINAZIONI_PLATFORM_FO_ENGINE_H_

#include <functional>
#include <string>
#include <utility>

namespace platform {

class FOEngine {
 public:
  virtual ~FOEngine() = default;

  // Renders `fo_text` (UTF-8) to the PDF file `pdf_path`. True when the PDF
  // was written and now stands under that name; false, with the target as
  // it was, when the renderer is missing or failed, or the text is blank.
  virtual bool RenderToPath(const std::string& fo_text, const std::string& pdf_path) = 0;

  // Why the last render left no PDF, in Italian: its first line says it in
  // a few words ("cartella inesistente", "fop terminato con codice 1: " and
  // the first error FOP printed); the lines after it carry what the
  // renderer printed. "" after a render that succeeded.
  const std::string& last_failure() const { return last_failure_; }

 protected:
  void set_last_failure(std::string reason) { last_failure_ = std::move(reason); }

 private:
  std::string last_failure_;
};

// What the renderer said: `failed` is true when the render left no PDF.
// The program sends these texts to its diagnostic log.
using FOMessageSink = std::function<void(bool failed, const std::string& text)>;

// Apache FOP (`program`, found on the PATH), run without a shell. The XSL-FO
// text goes to a file in a private temporary directory (0700, the file
// 0600: it holds patient data), removed after the render. FOP reads a
// configuration of our own that embeds the DejaVu fonts where they are
// installed, so that every character of a name prints, and keeps ligatures
// out of the text, so that the PDF's text reads as it was written.
//
// Before FOP sees the text, the characters the PDF could not show as
// written are dropped: those beyond U+FFFF (emoji and other symbols, which
// FOP writes into the PDF's text layer so that the text after them no
// longer reads back), the variation selectors (U+FE00 to U+FE0F), the
// private-use characters, and those that one of the embedded fonts has no
// glyph for (font_coverage.h), unassigned code points among them.
//
// The render waits for FOP, seconds at times, but the window does not
// freeze: the desktop processes its events (repaints, no input) every 50 ms
// until FOP ends.
//
// FOP runs in a process group guarded by a warden (program_guard.h): when
// the program is killed in the middle of a render, FOP and its java end
// with it, and neither the hidden PDF nor the private directory is left.
class FopEngine : public FOEngine {
 public:
  explicit FopEngine(FOMessageSink sink = {}, std::string program = "fop");

  bool RenderToPath(const std::string& fo_text, const std::string& pdf_path) override;

 private:
  void Say(bool failed, const std::string& text) const;
  // Records why the render left no PDF and sends it to the sink.
  bool Fail(const std::string& reason, const std::string& pdf_path);

  FOMessageSink sink_;
  std::string program_;
};

// The FOP configuration text FopEngine uses: each font file of the list
// that exists, under the family name and weight the style sheets ask for.
std::string fop_configuration();

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_FO_ENGINE_H_
