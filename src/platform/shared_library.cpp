#include "platform/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>
#include <cerrno>

#include <vector>

namespace platform {

std::string current_directory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20))
      return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool set_current_directory(const std::string& directory) {
  return !directory.empty() && chdir(directory.c_str()) == 0;
}

void* load_library_from(const std::string& directory, const std::string& file_name) {
  const std::string remembered = current_directory();
  if (!set_current_directory(directory))
    return nullptr;
  // The library is named by its full path inside the directory: the system's
  // search path is not consulted, and a library of the same name loaded
  // earlier from another directory is not taken for this one.
  void* library = nullptr;
  const std::string here = current_directory();
  if (!here.empty() && file_name.find('/') == std::string::npos) {
    library = dlopen((here + "/" + file_name).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!remembered.empty())
    set_current_directory(remembered);
  return library;
}

void* find_symbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr)
    return nullptr;
  return dlsym(library, name);
}

void free_library(void* library) {
  if (library != nullptr)
    dlclose(library);
}

}  // namespace platform
