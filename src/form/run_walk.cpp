/*
 * Finds nested groups of consecutive rows as a report walks a table in view order. Next is called
 * once per row and compares each level's field texts with its previous key. It counts the rows of
 * each group and the groups within the current outer group.
 */
#include "form/run_walk.h"

#include <utility>

RunWalk::RunWalk(std::vector<RunLevel> levels) : levels_(std::move(levels)) {
  states_.resize(levels_.size());
  for (std::size_t i = 0; i < levels_.size(); ++i)
    states_[i].key = levels_[i].first;
}

void RunWalk::Next(const TDataSet& table, int position) {
  const TRow& row = table.Row(position);
  bool above_began = false;
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    State& state = states_[i];
    // A new outer group restarts this level from its reset key, so an unchanged inner key still
    // begins a group unless it equals that reset key.
    if (above_began) {
      state.key = levels_[i].reset;
      state.length = 0;
      state.runs = 0;
    }
    RunKey key;
    key.reserve(levels_[i].fields.size());
    for (const std::string& field : levels_[i].fields)
      key.push_back(table.TextOf(row, field));
    state.began = !state.key || *state.key != key;
    if (state.began) {
      state.key = std::move(key);
      state.length = 1;
      ++state.runs;
    } else {
      ++state.length;
    }
    above_began = above_began || state.began;
  }
}

std::string RunWalk::Text(std::size_t level, std::size_t field) const {
  const std::optional<RunKey>& key = states_[level].key;
  return key && field < key->size() ? (*key)[field] : "";
}
