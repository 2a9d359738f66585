// RunWalk, the walk over runs of equal keys that the summaries and the
// totals workbook count by: which level a row begins a run on, the runs'
// lengths and counts, keys of several fields compared byte for byte, and
// the keys held at first and after a run above.
#include "form/run_walk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

TDataSet Table(const std::vector<std::vector<std::string>>& rows) {
  TDataSet table({{"Tipo", TFieldType::ftText, 0},
                  {"Minsan", TFieldType::ftText, 0},
                  {"Cat", TFieldType::ftText, 0},
                  {"Fascia", TFieldType::ftText, 0}});
  for (const std::vector<std::string>& values : rows) {
    TRow row = table.NewRow();
    for (std::size_t f = 0; f < values.size(); ++f)
      table.SetText(row, table.Fields()[f].name, values[f]);
    table.Append(std::move(row));
  }
  return table;
}

// What the walk says after each row: per level, "+" when the row began a
// run there ("." when it went on), the run's length, "/" and the runs of
// the level; levels separated by a blank, rows by " | ".
std::string Trace(RunWalk& walk, const TDataSet& table) {
  std::string trace;
  for (int p = 0; p < table.RecordCount(); ++p) {
    walk.Next(table, p);
    if (p > 0)
      trace += " | ";
    for (std::size_t level = 0; level < 3; ++level) {
      if (level > 0)
        trace += ' ';
      trace += walk.Began(level) ? '+' : '.';
      trace += std::to_string(walk.Length(level)) + "/" + std::to_string(walk.Runs(level));
    }
  }
  return trace;
}

const std::optional<RunKey> kNone = std::nullopt;

// Levels whose keys are none: every row that differs, and the first row,
// begins a run.
std::vector<RunLevel> Unheld() {
  return {{{"Tipo", "Minsan"}, kNone, kNone}, {{"Cat"}, kNone, kNone}, {{"Fascia"}, kNone, kNone}};
}

// Levels holding texts: a group empty at first, a category "---" at first
// and "--- " after each group, a band empty at first and after each run
// above.
std::vector<RunLevel> Held() {
  return {{{"Tipo", "Minsan"}, RunKey{"", ""}, kNone},
          {{"Cat"}, RunKey{"---"}, RunKey{"--- "}},
          {{"Fascia"}, RunKey{""}, RunKey{""}}};
}

struct WalkCase {
  const char* name;
  std::vector<RunLevel> levels;
  std::vector<std::vector<std::string>> rows;
  const char* trace;
};

class RunWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(RunWalkTest, ReportsRunsLengthsAndCounts) {
  const WalkCase& c = GetParam();
  const TDataSet table = Table(c.rows);
  RunWalk walk(c.levels);
  EXPECT_EQ(Trace(walk, table), c.trace);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunWalkTest,
    testing::Values(
        WalkCase{"NoRows", Unheld(), {}, ""},
        WalkCase{"FirstRowBeginsEveryUnheldLevelEvenEmpty",
                 Unheld(),
                 {{"", "", "", ""}, {"", "", "", ""}},
                 "+1/1 +1/1 +1/1 | .2/1 .2/1 .2/1"},
        WalkCase{"BandRunsCountedInsideACategory",
                 Unheld(),
                 {{"I", "1", "A", "65"},
                  {"I", "1", "A", "65"},
                  {"I", "1", "A", "75"},
                  {"I", "1", "B", "75"}},
                 "+1/1 +1/1 +1/1 | .2/1 .2/1 .2/1 | .3/1 .3/1 +1/2 | .4/1 +1/2 +1/1"},
        WalkCase{"AnyFieldOfTheKeyBeginsARunAndEveryLevelInside",
                 Unheld(),
                 {{"I", "1", "A", "65"}, {"I", "2", "A", "65"}, {"J", "2", "A", "65"}},
                 "+1/1 +1/1 +1/1 | +1/2 +1/1 +1/1 | +1/3 +1/1 +1/1"},
        WalkCase{"KeysCompareByteForByte",
                 Unheld(),
                 {{"I", "1", "A01", "65"}, {"I", "1", "a01", "65"}, {"I", "1", "a01 ", "65"}},
                 "+1/1 +1/1 +1/1 | .2/1 +1/2 +1/1 | .3/1 +1/3 +1/1"},
        WalkCase{"LeadingRowsMatchingTheFirstKeysBeginNothingThere",
                 Held(),
                 {{"", "", "---", ""}, {"", "", "A", "65"}, {"I", "1", "A", "65"}},
                 ".1/0 .1/0 .1/0 | .2/0 +1/1 +1/1 | +1/1 +1/1 +1/1"},
        WalkCase{"AResetKeyMatchedGoesOnWithARunOfNoRows",
                 Held(),
                 {{"I", "1", "A", "65"}, {"J", "1", "--- ", ""}, {"J", "1", "--- ", "65"}},
                 "+1/1 +1/1 +1/1 | +1/2 .1/0 .1/0 | .2/2 .2/0 +1/1"}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(RunWalkKeyTest, TextsOfTheHeldKey) {
  const TDataSet table = Table({{"IADV", "0123", "A01", "65"}});
  RunWalk walk(Unheld());
  EXPECT_EQ(walk.Text(0, 0), "");  // nothing held before the first row
  walk.Next(table, 0);
  EXPECT_EQ(walk.Text(0, 0), "IADV");
  EXPECT_EQ(walk.Text(0, 1), "0123");
  EXPECT_EQ(walk.Text(0, 2), "");  // no such field in the key
  EXPECT_EQ(walk.Text(1), "A01");
  EXPECT_EQ(walk.Text(2), "65");

  RunWalk held(Held());
  EXPECT_EQ(held.Text(1), "---");
}

}  // namespace
