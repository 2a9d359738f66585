// The permission bits of a file, as the tests of the files' modes read them.
#ifndef VACCINAZIONI_TESTS_SUPPORT_FILE_MODE_H_
#define VACCINAZIONI_TESTS_SUPPORT_FILE_MODE_H_

#include <sys/stat.h>

#include <string>

namespace test_support {

// The file's mode & 0777; 07777 when it cannot be read, which no case expects.
inline unsigned FileMode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return 07777;
  return info.st_mode & 0777;
}

}  // namespace test_support

#endif  // VACCINAZIONI_TESTS_SUPPORT_FILE_MODE_H_
