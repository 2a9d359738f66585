/*
 * Answers the platform's dialogs for a run with no window. File dialogs and question boxes take
 * their answers from two queues that AnswerFileDialog and AnswerQuestion fill beforehand, and each
 * answer is used once, front first. Every message box is written to the error stream as one line.
 * process_events redraws the followed progress text in place, and EndProgressLine closes that line
 * before anything else is written, so messages never share it. The constructor installs the object
 * as the platform desktop, and the destructor puts the previous one back.
 */
#include "batch/batch_desktop.h"

#include <utility>

namespace batch {
namespace {

// The buttons that say yes and no in a box of this kind.
struct TAnswerButtons {
  // Compared with the box's kind masked by MB_TYPEMASK.
  unsigned type;
  int yes;
  int no;
};

// One entry per question box type. A kind outside this table matches no entry, gets IDOK and uses
// no queued answer. With no answer queued the no button is chosen: Cancel for OK/Cancel, and Abort
// for Abort/Retry/Ignore.
constexpr TAnswerButtons kAnswerButtons[] = {
    {platform::MB_OKCANCEL, platform::IDOK, platform::IDCANCEL},
    {platform::MB_ABORTRETRYIGNORE, platform::IDRETRY, platform::IDABORT},
    {platform::MB_YESNOCANCEL, platform::IDYES, platform::IDCANCEL},
    {platform::MB_YESNO, platform::IDYES, platform::IDNO},
    {platform::MB_RETRYCANCEL, platform::IDRETRY, platform::IDCANCEL},
};

}  // namespace

// Example: "a\r\nb\rc\nd" becomes "a b c d", with the CR LF pair giving one blank, not two.
std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;  // the LF that follows becomes the blank
    line.push_back(text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
  }
  return line;
}

TBatchDesktop::TBatchDesktop(std::ostream& err, bool terminal)
    : err_(err), terminal_(terminal), previous_(platform::set_desktop(this)) {}

TBatchDesktop::~TBatchDesktop() {
  // Closes an open progress line first, so whatever is written next starts on a fresh line.
  EndProgressLine();
  platform::set_desktop(previous_);
}

void TBatchDesktop::AnswerFileDialog(std::optional<std::string> path) {
  file_answers_.push_back(std::move(path));
}

void TBatchDesktop::AnswerQuestion(bool yes) {
  question_answers_.push_back(yes);
}

void TBatchDesktop::ForgetAnswers() {
  file_answers_.clear();
  question_answers_.clear();
}

void TBatchDesktop::FollowProgress(const std::string* caption) {
  // Clearing the shown text makes the next process_events redraw, even when the new caption equals
  // the last one shown.
  progress_ = caption;
  shown_progress_.clear();
  if (caption == nullptr)
    EndProgressLine();
}

int TBatchDesktop::message_box(const std::string& text, const std::string& caption, unsigned kind) {
  // A message must not continue the progress line, which carriage returns keep rewriting.
  EndProgressLine();
  err_ << OneLine(caption) << ": " << OneLine(text);
  int answer = platform::IDOK;
  for (const TAnswerButtons& buttons : kAnswerButtons) {
    if ((kind & platform::MB_TYPEMASK) != buttons.type)
      continue;
    // Only a box of a listed type uses up a queued answer; a missing answer counts as no.
    const bool yes = !question_answers_.empty() && question_answers_.front();
    if (!question_answers_.empty())
      question_answers_.pop_front();
    answer = yes ? buttons.yes : buttons.no;
    err_ << (yes ? " (risposta: Sì)" : " (risposta: No)");
  }
  err_ << '\n' << std::flush;
  return answer;
}

std::optional<std::string> TBatchDesktop::file_dialog(const platform::FileDialogRequest&) {
  if (file_answers_.empty())
    return std::nullopt;
  std::optional<std::string> answer = std::move(file_answers_.front());
  file_answers_.pop_front();
  return answer;
}

void TBatchDesktop::set_wait_cursor(bool) {}

bool TBatchDesktop::process_events() {
  // Nothing is written when the stream is not a terminal, when nothing is followed or when the
  // text is unchanged, so each change is written once.
  if (!terminal_ || progress_ == nullptr || *progress_ == shown_progress_)
    return false;
  shown_progress_ = *progress_;
  // The carriage return draws the new text over the old one on the same line.
  err_ << '\r' << shown_progress_ << std::flush;
  progress_line_open_ = true;
  return false;
}

bool TBatchDesktop::open_document(const std::string&) {
  return true;
}

void TBatchDesktop::EndProgressLine() {
  if (!progress_line_open_)
    return;
  err_ << '\n';
  progress_line_open_ = false;
}

}  // namespace batch
