// Texts that must not outlive their use: a wiped text leaves zeros behind,
// and a SecretText lives in memory that a core dump leaves out.
#include "platform/secret_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

TEST(Wipe, LeavesNothing) {
  std::string text = "s3greta";
  const char* bytes = text.data();
  wipe(text);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(std::string(bytes, 7), std::string(7, '\0'));
}

// The VmFlags of the mapping that holds `address`, from /proc/self/smaps;
// "" when no mapping holds it.
std::string FlagsOfMappingAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return "";
}

TEST(SecretText, KeepsItsTextWhereACoreDumpDoesNotLook) {
  SecretText secret;
  EXPECT_TRUE(secret.empty());
  secret.assign("prima-password");
  EXPECT_EQ(secret.view(), "prima-password");
  EXPECT_NE(FlagsOfMappingAt(secret.view().data()).find(" dd "), std::string::npos)
      << FlagsOfMappingAt(secret.view().data());

  secret.assign(secret.view());  // as a session logs in again with its own password
  EXPECT_EQ(secret.view(), "prima-password");
  secret.assign(secret.view().substr(6));
  EXPECT_EQ(secret.view(), "password");

  secret.clear();
  EXPECT_TRUE(secret.empty());
  EXPECT_EQ(secret.view(), "");
}

}  // namespace
}  // namespace platform
