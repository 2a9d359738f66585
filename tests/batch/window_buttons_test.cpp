// The file buttons of a batch run: one option for each file its command
// asks for, and each option answered by one button only.
#include "batch/window_buttons.h"

#include <gtest/gtest.h>

#include <map>

namespace batch {
namespace {

TEST(WindowButtons, EveryFileAskedHasOneOptionAndEveryOptionOneButton) {
  std::map<TOutput, int> named;
  for (const TFileButton& button : FileButtons()) {
    EXPECT_EQ(button.outputs.size(), button.asks.size()) << RuleOf(button.outputs.front()).option;
    for (TOutput output : button.outputs)
      ++named[output];
  }
  for (const TOutputRule& rule : OutputRules()) {
    EXPECT_EQ(named[rule.output], 1) << rule.option;
    const TButtonFile file = FileOf(rule.output);
    EXPECT_EQ(file.button.outputs[file.index], rule.output) << rule.option;
  }
}

}  // namespace
}  // namespace batch
