// RunWalk: the runs of equal keys met while the rows of a table are read in
// the order of an index, on nested levels: a group, the categories inside
// it, the bands inside a category. The reports that count rows by group,
// category and band read their table through one.
//
// A level's key is one or more fields of a row, compared exactly, byte for
// byte. Each level holds a key: before the first row its `first` key, after
// a row the key of its current run, and its `reset` key again whenever a
// level above begins a run. A row whose key differs from the one its level
// holds begins a run there (its length is 1 and the level's run count grows
// by one); a row with the same key goes on with the run (its length grows by
// one). No key (nullopt) matches no row, so the next row always begins a
// run: a level whose first and reset keys are none begins a run with the
// first row and with every run above it. A first or reset key that is a
// text (an empty one, say) lets a row with that very key go on with a run
// of no rows yet: its length becomes 1 and no run begins.
#ifndef VACCINAZIONI_FORM_RUN_WALK_H_
#define VACCINAZIONI_FORM_RUN_WALK_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "form/dataset.h"

// The texts of a level's fields in one row, in the order of the fields.
using RunKey = std::vector<std::string>;

struct RunLevel {
  std::vector<std::string> fields;
  std::optional<RunKey> first;  // held before the first row
  std::optional<RunKey> reset;  // held again when a level above begins a run
};

class RunWalk {
 public:
  // The levels, outermost first.
  explicit RunWalk(std::vector<RunLevel> levels);

  // Reads the row at `position` of the table's current view.
  void Next(const TDataSet& table, int position);

  // True when the row just read began a run on the level.
  bool Began(std::size_t level) const { return states_[level].began; }
  // The rows of the level's current run; 0 before a row joined it.
  int Length(std::size_t level) const { return states_[level].length; }
  // The runs begun on the level since a level above last began one (for
  // the outermost level, since the walk started).
  int Runs(std::size_t level) const { return states_[level].runs; }
  // The text of the level's held key in its field `field`; "" when the
  // level holds no key.
  std::string Text(std::size_t level, std::size_t field = 0) const;

 private:
  struct State {
    std::optional<RunKey> key;
    bool began = false;
    int length = 0;
    int runs = 0;
  };

  std::vector<RunLevel> levels_;
  std::vector<State> states_;
};

#endif  // VACCINAZIONI_FORM_RUN_WALK_H_
