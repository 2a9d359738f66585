#include "platform/fo_engine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/font_coverage.h"
#include "platform/program_guard.h"
#include "platform/text.h"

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
// when the target's directory takes no file.
std::string temporary_beside(const std::string& target) {
  fs::path path(target);
  std::string pattern =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0)
    return "";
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
  char buffer[4096];
  for (;;) {
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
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

bool FopEngine::RenderToPath(const std::string& fo_text, const std::string& pdf_path) {
  if (text::is_blank(fo_text)) {
    Say(true, std::string(kPrefix) + "testo XSL-FO assente (" + pdf_path + ")");
    return false;
  }
  RenderDirectory work;
  if (!work.ok() || !write_private_file(work.fo_file(), drawable_text(fo_text)) ||
      !write_private_file(work.config_file(), fop_configuration())) {
    Say(true, std::string(kPrefix) + "impossibile scrivere il testo XSL-FO");
    return false;
  }
  const std::string partial = temporary_beside(pdf_path);
  if (partial.empty()) {
    Say(true, std::string(kPrefix) + "impossibile scrivere accanto a " + pdf_path);
    return false;
  }
  RemovedOnSignal partial_removal(partial);
  ProcessResult fop = run_process(
      program_, {"-q", "-c", work.config_file(), "-fo", work.fo_file(), "-pdf", partial});
  bool rendered = fop.started && fop.exit_code == 0 && starts_as_pdf(partial);
  if (rendered && std::rename(partial.c_str(), pdf_path.c_str()) != 0) {
    Say(true,
        std::string(kPrefix) + "impossibile sostituire " + pdf_path + ": " + std::strerror(errno));
    rendered = false;
  }
  if (!rendered)
    std::remove(partial.c_str());

  if (!fop.guarded) {
    Say(true, std::string(kPrefix) + "impossibile avviare " + program_ +
                  " sotto sorveglianza: " + "nessun pdf (" + pdf_path + ")");
  } else if (!fop.started) {
    Say(true, std::string(kPrefix) + program_ + " non trovato: nessun pdf (" + pdf_path + ")");
  } else if (!rendered) {
    Say(true, std::string(kPrefix) + program_ + " terminato con codice " +
                  std::to_string(fop.exit_code) + ", nessun pdf (" + pdf_path + ")\n" + fop.output);
  } else if (std::string notes = notable_lines(fop.output); !notes.empty()) {
    Say(false, std::string(kPrefix) + pdf_path + "\n" + notes);
  }
  return rendered;
}

}  // namespace platform
