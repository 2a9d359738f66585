// The progress dialog's state: a walk's "i di N" with the time left once it
// can be estimated, a task with no count and no "Annulla", and the wording
// of the time left.
#include "form/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgressTest, TimeLeftOnceItCanBeEstimated) {
  struct Case {
    int done;
    int total;
    double elapsed;
    const char* text;
  };
  const Case cases[] = {
      {0, 100, 30, ""},    // no row done yet
      {10, 100, 1.9, ""},  // too early to tell
      {10, 100, 2, "Tempo rimanente: circa 20 secondi"},
      {50, 100, 21, "Tempo rimanente: circa 25 secondi"},  // 21 s rounded up to fives
      {99, 100, 2, "Tempo rimanente: circa 5 secondi"},    // never "0"
      {100, 100, 30, "Tempo rimanente: circa 5 secondi"},
      {1, 20000, 2, "Tempo rimanente: circa 667 minuti"},
      {40, 100, 38, "Tempo rimanente: circa 1 minuto"},  // 57 s: the next five is a minute
      {10, 100, 9, "Tempo rimanente: circa 1 minuto"},
      {1000, 20000, 10, "Tempo rimanente: circa 3 minuti"},
      {101, 100, 30, ""},  // more done than there are: no estimate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeLeftText(c.done, c.total, c.elapsed), c.text)
        << c.done << " of " << c.total << " in " << c.elapsed << " s";
  }
}

TEST(ProgressTest, AWalkCountsItsRowsAndTellsTheTimeLeft) {
  const platform::TDateTime start = *platform::encode_date(2015, 10, 20);
  const double second = 1.0 / 86400;
  platform::FixedClock clock(start);
  TProgress progress;
  progress.StartWalk(40);
  EXPECT_TRUE(progress.Visible);
  EXPECT_TRUE(progress.Cancellable);
  EXPECT_EQ(progress.Max, 40);

  progress.Step(1);
  EXPECT_EQ(progress.Text, "1 di 40");
  EXPECT_EQ(progress.Position, 0);

  platform::set_fixed_clock(start + 10 * second);
  progress.Step(21);  // 20 rows in 10 s, 20 to go
  EXPECT_EQ(progress.Text, "21 di 40\nTempo rimanente: circa 10 secondi");
  EXPECT_EQ(progress.Position, 20);

  progress.Hide();
  EXPECT_FALSE(progress.Visible);
  EXPECT_EQ(progress.Text, "");
}

TEST(ProgressTest, ATaskHasNoCountAndNoAnnulla) {
  TProgress progress;
  {
    const TProgressShown shown(progress);
    progress.StartTask(kCreatingPdf);
    EXPECT_TRUE(progress.Visible);
    EXPECT_FALSE(progress.Cancellable);
    EXPECT_EQ(progress.Max, 0);
    EXPECT_EQ(progress.Text, "Creazione del PDF\u2026");
  }
  EXPECT_FALSE(progress.Visible);
}

}  // namespace
