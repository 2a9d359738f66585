#include "platform/fo_engine.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/font_coverage.h"
#include "platform/output_file.h"
#include "platform/program_guard.h"
#include "platform/text.h"
#include "platform/write_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "fo_engine.RenderToPath(): ";

// The fonts the style sheets name, as Debian installs them
// (fonts-dejavu-core and fonts-dejavu-extra).
struct FontFile {
  const char* file;
  const char* family;
  const char* style;
  const char* weight;
};

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu/";

constexpr FontFile kFonts[] = {
    {"DejaVuSans.ttf", "DejaVu Sans", "normal", "normal"},
    {"DejaVuSans-Bold.ttf", "DejaVu Sans", "normal", "bold"},
    {"DejaVuSans-Oblique.ttf", "DejaVu Sans", "italic", "normal"},
    {"DejaVuSans-BoldOblique.ttf", "DejaVu Sans", "italic", "bold"},
    {"DejaVuSansCondensed.ttf", "DejaVu Sans Condensed", "normal", "normal"},
    {"DejaVuSansCondensed-Bold.ttf", "DejaVu Sans Condensed", "normal", "bold"},
    {"DejaVuSansCondensed-Oblique.ttf", "DejaVu Sans Condensed", "italic", "normal"},
    {"DejaVuSansCondensed-BoldOblique.ttf", "DejaVu Sans Condensed", "italic", "bold"},
};

// The characters of the fonts above that are installed, read once.
const FontCoverage& embedded_fonts() {
  static const FontCoverage coverage = [] {
    FontCoverage fonts;
    for (const FontFile& font : kFonts)
      fonts.Add(std::string(kFontDirectory) + font.file);
    return fonts;
  }();
  return coverage;
}

// Whether a character of the XSL-FO text reaches the PDF. FOP writes a
// character beyond U+FFFF into the PDF's text layer as its two UTF-16
// halves, which shifts the text of every later character of that font: a
// fiscal code printed after an emoji can no longer be searched or copied.
// A variation selector only picks the look of the character before it, a
// private-use character means something only to the program that wrote
// it, and a character one of the fonts has no glyph for prints as "#".
// ASCII, the markup among it, always stays.
bool Drawable(char32_t c, const FontCoverage& fonts) {
  if (c < 0x80)
    return true;
  if (c > 0xFFFF)
    return false;
  if (c >= 0xFE00 && c <= 0xFE0F)  // variation selectors
    return false;
  if (c >= 0xE000 && c <= 0xF8FF)  // private use
    return false;
  // Without a font of ours FOP falls back on its own; let it try.
  return fonts.fonts() == 0 || fonts.Covers(c);
}

// The text without the characters that are not Drawable.
std::string drawable_text(const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii)
    return text;
  const FontCoverage& fonts = embedded_fonts();
  std::string kept;
  kept.reserve(text.size());
  for (char32_t c : utf8_to_code_points(text)) {
    if (Drawable(c, fonts))
      append_utf8(kept, c);
  }
  return kept;
}

// The private directory of a render (only this user can enter it) and the
// two files FOP reads from it; removed with everything in it when the
// object ends, and by a signal that ends the program.
class RenderDirectory {
 public:
  RenderDirectory()
      : path_(make_private_directory()),
        fo_file_(inside(path_, "documento.fo")),
        config_file_(inside(path_, "fop.xconf")),
        directory_removal_(path_),
        fo_removal_(fo_file_),
        config_removal_(config_file_) {}
  ~RenderDirectory() {
    std::error_code error;
    if (!path_.empty())
      fs::remove_all(path_, error);
  }
  RenderDirectory(const RenderDirectory&) = delete;
  RenderDirectory& operator=(const RenderDirectory&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& fo_file() const { return fo_file_; }
  const std::string& config_file() const { return config_file_; }

 private:
  static std::string make_private_directory() {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "vaccinazioni-fo-XXXXXX").string();
    if (error)
      pattern = "/tmp/vaccinazioni-fo-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  // No name at all without the directory: nothing is registered then.
  static std::string inside(const std::string& directory, const char* name) {
    return directory.empty() ? "" : directory + "/" + name;
  }

  const std::string path_;
  const std::string fo_file_;
  const std::string config_file_;
  RemovedOnSignal directory_removal_;
  RemovedOnSignal fo_removal_;
  RemovedOnSignal config_removal_;
};

// Writes the whole text to a new file of mode 0600.
bool write_private_file(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return close(fd) == 0 && done == text.size();
}

// A new empty file beside the target, hidden, with a name of its own; ""
// when the target's directory takes no file, and `error` says why.
std::string temporary_beside(const std::string& target, int& error) {
  fs::path path(target);
  std::string pattern =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = errno;
    return "";
  }
  close(fd);
  return pattern;
}

bool starts_as_pdf(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    return false;
  char head[5] = {};
  bool pdf = std::fread(head, 1, 4, file) == 4 && std::memcmp(head, "%PDF", 4) == 0;
  std::fclose(file);
  return pdf;
}

struct ProcessResult {
  bool guarded = true;  // false when no warden could be started
  bool started = false;
  int exit_code = -1;
  std::string output;  // standard output and error, interleaved
};

// How often the window repaints while FOP works.
constexpr auto kRepaintInterval = std::chrono::milliseconds(50);

// Reads what the renderer prints until it closes its end of the pipe. A
// render takes seconds: meanwhile the window processes its events at every
// interval, so that it repaints and a desktop does not take it for hung.
// Nothing stops a render: a request to stop is not for it.
void collect_output(int fd, std::string& output) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point repainted = Clock::now();
  char buffer[4096];
  for (;;) {
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(kRepaintInterval.count()));
    if (Clock::now() - repainted >= kRepaintInterval) {
      desktop().process_events();
      repainted = Clock::now();
    }
    if (ready < 0 && errno != EINTR)
      break;
    if (ready <= 0)
      continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
}

// Runs the program with the arguments, no shell, standard input empty, and
// waits for it, collecting what it prints. It runs in a group of its own
// that ends with the program (FOP is a script that starts java: the group
// takes both), and anything of it still running when it exits is killed.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments) {
  ProcessResult result;
  GuardedGroup group;
  if (!group.ok()) {
    result.guarded = false;
    return result;
  }
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0)
    return result;
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& text : texts)
    argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, group.id());
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return result;
  }
  result.started = true;
  collect_output(pipe_fds[0], result.output);
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// FOP's warnings and errors; its progress notes and the Debian wrapper's
// remarks about optional jars say nothing about the document.
std::string notable_lines(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  std::string kept;
  while (std::getline(lines, line)) {
    if (line.empty() || line.rfind("[INFO]", 0) == 0 || line.rfind("[warning] /usr/bin/", 0) == 0)
      continue;
    kept += line + "\n";
  }
  return kept;
}

// Why FOP left no PDF: what it did, then the first error it printed, on
// the first line; everything it printed after that.
std::string fop_failure(const std::string& path, const ProcessResult& fop) {
  const std::string program = fs::path(path).filename().string();
  std::string reason = fop.exit_code == 0
                           ? program + " non ha scritto un pdf"
                           : program + " terminato con codice " + std::to_string(fop.exit_code);
  const std::string notes = notable_lines(fop.output);
  if (!notes.empty())
    reason += ": " + notes.substr(0, notes.find('\n'));
  if (!fop.output.empty())
    reason += "\n" + fop.output;
  return reason;
}

}  // namespace

std::string fop_configuration() {
  std::string fonts;
  for (const FontFile& font : kFonts) {
    const std::string path = std::string(kFontDirectory) + font.file;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
      continue;
    fonts += "        <font kerning=\"yes\" embed-url=\"file://" + path +
             "\"><font-triplet name=\"" + font.family + "\" style=\"" + font.style +
             "\" weight=\"" + font.weight + "\"/></font>\n";
  }
  return "<?xml version=\"1.0\"?>\n"
         "<fop version=\"1.0\">\n"
         "  <complex-scripts disabled=\"true\"/>\n"
         "  <renderers>\n"
         "    <renderer mime=\"application/pdf\">\n"
         "      <fonts>\n" +
         fonts +
         "      </fonts>\n"
         "    </renderer>\n"
         "  </renderers>\n"
         "</fop>\n";
}

FopEngine::FopEngine(FOMessageSink sink, std::string program)
    : sink_(std::move(sink)), program_(std::move(program)) {}

void FopEngine::Say(bool failed, const std::string& text) const {
  if (sink_)
    sink_(failed, text);
}

bool FopEngine::Fail(const std::string& reason, const std::string& pdf_path) {
  set_last_failure(reason);
  const std::size_t end = reason.find('\n');
  std::string text =
      std::string(kPrefix) + reason.substr(0, end) + ", nessun pdf (" + pdf_path + ")";
  if (end != std::string::npos)
    text += reason.substr(end);
  Say(true, text);
  return false;
}

bool FopEngine::RenderToPath(const std::string& fo_text, const std::string& pdf_path) {
  set_last_failure("");
  if (text::is_blank(fo_text))
    return Fail("testo XSL-FO assente: la trasformazione del documento non è riuscita", pdf_path);
  RenderDirectory work;
  if (!work.ok() || !write_private_file(work.fo_file(), drawable_text(fo_text)) ||
      !write_private_file(work.config_file(), fop_configuration())) {
    return Fail("impossibile scrivere il testo XSL-FO in una cartella temporanea", pdf_path);
  }
  int error = 0;
  const std::string partial = temporary_beside(pdf_path, error);
  if (partial.empty())
    return Fail(system_error_text(error), pdf_path);
  RemovedOnSignal partial_removal(partial);
  ProcessResult fop = run_process(
      program_, {"-q", "-c", work.config_file(), "-fo", work.fo_file(), "-pdf", partial});
  if (!fop.guarded || !fop.started || fop.exit_code != 0 || !starts_as_pdf(partial)) {
    std::remove(partial.c_str());
    if (!fop.guarded)
      return Fail("impossibile avviare " + program_ + " sotto sorveglianza", pdf_path);
    return Fail(fop.started ? fop_failure(program_, fop)
                            : fs::path(program_).filename().string() + " non trovato",
                pdf_path);
  }
  // The PDF is the user's file: the umask decides who reads it, as for
  // the workbooks; the temporary file was private.
  if (chmod(partial.c_str(), new_file_mode()) != 0 ||
      std::rename(partial.c_str(), pdf_path.c_str()) != 0) {
    error = errno;
    std::remove(partial.c_str());
    return Fail(system_error_text(error), pdf_path);
  }
  if (std::string notes = notable_lines(fop.output); !notes.empty())
    Say(false, std::string(kPrefix) + pdf_path + "\n" + notes);
  return true;
}

}  // namespace platform
