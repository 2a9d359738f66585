#include "form/progress.h"

#include <algorithm>
#include <cmath>

namespace {

// Before this, the first rows (the host warming up, code lists read once)
// would make any estimate wrong.
constexpr double kEstimateAfterSeconds = 2;
constexpr double kSecondsPerDay = 86400;

std::string RowsText(int row, int total) {
  return std::to_string(row) + " di " + std::to_string(total);
}

}  // namespace

void TProgress::StartWalk(int total) {
  Visible = true;
  Cancellable = true;
  Max = total;
  Position = 0;
  Started = platform::now();
  Text = RowsText(0, total);
}

void TProgress::Step(int row) {
  Position = row - 1;
  Text = RowsText(row, Max);
  const double elapsed = (platform::now() - Started) * kSecondsPerDay;
  const std::string left = TimeLeftText(Position, Max, elapsed);
  if (!left.empty())
    Text += "\n" + left;
}

void TProgress::StartTask(const std::string& text) {
  Visible = true;
  Cancellable = false;
  Max = 0;
  Position = 0;
  Started = platform::now();
  Text = text;
}

void TProgress::Hide() {
  *this = TProgress();
}

std::string TimeLeftText(int done, int total, double elapsed_seconds) {
  if (done <= 0 || done > total || elapsed_seconds < kEstimateAfterSeconds)
    return "";
  const double left = elapsed_seconds * (total - done) / done;
  std::string amount;
  if (left < 60) {
    // In steps of five seconds, never "0": some rows are still to read.
    const int seconds = std::max(5, static_cast<int>(std::ceil(left / 5)) * 5);
    amount = seconds < 60 ? std::to_string(seconds) + " secondi" : "1 minuto";
  } else {
    const int minutes = static_cast<int>(std::lround(left / 60));
    amount = minutes == 1 ? "1 minuto" : std::to_string(minutes) + " minuti";
  }
  return "Tempo rimanente: circa " + amount;
}
