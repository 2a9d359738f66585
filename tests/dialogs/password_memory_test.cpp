// Where the password stands in memory after a login through the dialog:
// only in the session, in memory that a core dump leaves out, still after
// the session has started the server again, and nowhere once the session
// has ended. The whole readable memory of this process is searched.
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "dialogs/dialog_fixture.h"
#include "host/limited_child.h"
#include "session/formLogin.h"

namespace {

using dialogs_test::HostTest;

// The password of this test, made one byte at a time, so that the whole
// text stands nowhere in memory but where the program puts it (a literal
// would stand in the test's own constants). Long, so that a released copy
// outlives the few bytes the allocator writes over, and of letters that do
// not repeat in a pattern, so that a piece of it stands for it.
constexpr std::size_t kLength = 200;
char PasswordByte(std::size_t i) {
  std::uint32_t mixed = static_cast<std::uint32_t>(i + 1) * 2654435761u;
  mixed ^= mixed >> 15;
  return static_cast<char>('a' + mixed % 26);
}

// A copy, or a piece of a released copy: this many bytes of the password in a row.
constexpr std::size_t kPiece = 16;

// The hash the host checks the password against, made in a child process so
// that the hashing leaves no copy of the password in this one.
std::string HashInChild() {
  return host_test::run_with_memory_headroom(std::size_t{256} << 20, [] {
    std::string password(kLength, ' ');
    for (std::size_t i = 0; i < kLength; ++i)
      password[i] = PasswordByte(i);
    return host_fixture::password_hash(password);
  });
}

struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::string name;
  bool readable = false;
  bool left_out_of_dumps = false;  // VmFlags "dd"
};

std::vector<Mapping> Mappings() {
  std::vector<Mapping> mappings;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  while (std::getline(smaps, line)) {
    Mapping mapping;
    char dash = 0;
    std::string permissions, offset, device, inode;
    std::istringstream fields(line);
    if (fields >> std::hex >> mapping.start >> dash >> mapping.end && dash == '-') {
      fields >> permissions >> offset >> device >> inode;
      std::getline(fields >> std::ws, mapping.name);
      mapping.readable = permissions.size() == 4 && permissions[0] == 'r';
      mappings.push_back(mapping);
    } else if (!mappings.empty() && line.rfind("VmFlags:", 0) == 0) {
      mappings.back().left_out_of_dumps = (line + " ").find(" dd ") != std::string::npos;
    }
  }
  return mappings;
}

struct Found {
  std::uintptr_t address;
  std::size_t length;  // of the password's bytes found in a row
  std::string mapping;
  bool left_out_of_dumps;
};

// Where each group of four bytes of the password starts in it, so that a
// piece can be told from four bytes of memory (the groups differ).
std::unordered_map<std::uint32_t, std::size_t> FourByteStarts() {
  std::unordered_map<std::uint32_t, std::size_t> starts;
  for (std::size_t k = 0; k + 4 <= kLength; ++k) {
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j)
      group = group << 8 | static_cast<unsigned char>(PasswordByte(k + j));
    starts.emplace(group, k);
  }
  return starts;
}

// Every place in this process's readable memory where kPiece bytes or more
// of the password stand in a row. Memory is read through /proc/self/mem, so
// that a page that cannot be read is skipped instead of faulting, into a
// buffer made after the list of mappings was taken (so never searched
// itself) and wiped after each read.
std::vector<Found> PasswordInMemory() {
  const std::vector<Mapping> mappings = Mappings();
  const std::unordered_map<std::uint32_t, std::size_t> starts = FourByteStarts();
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::vector<char> buffer(kChunk);
  std::vector<Found> found;
  const int memory = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (memory < 0)
    return found;
  for (const Mapping& mapping : mappings) {
    if (!mapping.readable || mapping.name.rfind("[v", 0) == 0 ||
        mapping.end - mapping.start > (std::size_t{1} << 30)) {
      continue;
    }
    // Chunks overlap by a whole password, so that a copy across two chunks
    // is found whole in the second.
    for (std::uintptr_t at = mapping.start; at < mapping.end; at += kChunk - kLength) {
      const std::size_t size = std::min<std::uintptr_t>(kChunk, mapping.end - at);
      const ssize_t got = pread(memory, buffer.data(), size, static_cast<off_t>(at));
      const std::size_t end = got > 0 ? static_cast<std::size_t>(got) : 0;
      for (std::size_t i = 0; i + kPiece <= end; ++i) {
        if (buffer[i] < 'a' || buffer[i] > 'z')
          continue;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j)
          group = group << 8 | static_cast<unsigned char>(buffer[i + j]);
        const auto start = starts.find(group);
        if (start == starts.end())
          continue;
        std::size_t run = 0;
        while (start->second + run < kLength && i + run < end &&
               buffer[i + run] == PasswordByte(start->second + run))
          ++run;
        if (run < kPiece)
          continue;
        const std::uintptr_t address = at + i;
        if (found.empty() || found.back().address + found.back().length <= address)
          found.push_back({address, run, mapping.name, mapping.left_out_of_dumps});
        i += run - 1;
      }
      explicit_bzero(buffer.data(), buffer.size());
      if (size < kChunk)
        break;
    }
  }
  close(memory);
  return found;
}

std::string Describe(const std::vector<Found>& found) {
  std::ostringstream text;
  for (const Found& place : found)
    text << std::dec << place.length << " bytes at " << std::hex << place.address << " in \""
         << place.mapping << "\"" << (place.left_out_of_dumps ? " (dd)" : "") << "\n";
  return text.str();
}

class PasswordMemoryTest : public HostTest {};

TEST_F(PasswordMemoryTest, OnlyTheSessionKeepsThePasswordOutOfDumpsUntilItEnds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer keeps released memory aside in a heap too large to search";
#endif
  add_doctor_with_hash("bianchi", HashInChild(), "U000002", "T");
  ASSERT_TRUE(PasswordInMemory().empty()) << Describe(PasswordInMemory());
  auto session = new_session();
  {
    TfrmLogin dialog;
    dialog.Session = session.get();
    dialog.editUtente = "bianchi";
    dialog.editPassword.resize(kLength);
    for (std::size_t i = 0; i < kLength; ++i)
      dialog.editPassword[i] = PasswordByte(i);
    ASSERT_TRUE(dialog.OKClick()) << desktop_.boxes().size();
    EXPECT_EQ(dialog.editPassword, "");
  }
  const std::vector<Found> kept = PasswordInMemory();
  ASSERT_EQ(kept.size(), 1u) << Describe(kept);
  EXPECT_EQ(kept[0].length, kLength);
  EXPECT_TRUE(kept[0].left_out_of_dumps) << Describe(kept);

  // The server gone, the session logs in again with what it kept.
  kill(session->pid_server(), SIGKILL);
  EXPECT_EQ(session->utente_leggi_attributo("codice_fiscale"), "RSSMRA60A01H501U");
  EXPECT_EQ(session->riavvii(), 1);
  EXPECT_EQ(PasswordInMemory().size(), 1u) << Describe(PasswordInMemory());

  session.reset();
  EXPECT_EQ(PasswordInMemory().size(), 0u) << Describe(PasswordInMemory());
}

}  // namespace
