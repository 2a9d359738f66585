// A shared library loaded from a directory, with the current directory put
// back afterwards.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_installation.h"

namespace platform {
namespace {

TEST(SharedLibraryTest, LoadsFromADirectoryAndPutsTheCurrentDirectoryBack) {
  const std::string before = current_directory();
  ASSERT_FALSE(before.empty());
  const std::string bin = test_support::build_bin_directory().string();

  void* library = load_library_from(bin, "ridodove.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(current_directory(), before);
  EXPECT_NE(find_symbol(library, "LOG_open_multithreaded"), nullptr);
  EXPECT_NE(find_symbol(library, "LOG_signal"), nullptr);
  EXPECT_NE(find_symbol(library, "LOG_destroy"), nullptr);
  EXPECT_EQ(find_symbol(library, "LOG_missing"), nullptr);
  free_library(library);

  // The library is looked for in that directory only, not on the search path.
  EXPECT_EQ(load_library_from(before, "ridodove.dll"), nullptr);
  EXPECT_EQ(load_library_from(bin, "libc.so.6"), nullptr);
  EXPECT_EQ(load_library_from("/", "../" + bin + "/ridodove.dll"), nullptr);  // a name, not a path
  EXPECT_EQ(current_directory(), before);
  EXPECT_EQ(load_library_from("/nonexistent/dir", "ridodove.dll"), nullptr);
  EXPECT_EQ(current_directory(), before);
  free_library(nullptr);
  EXPECT_EQ(find_symbol(nullptr, "LOG_signal"), nullptr);
}

}  // namespace
}  // namespace platform
