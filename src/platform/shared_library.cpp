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
  // A name with a "/" is taken relative to the current directory, so the
  // library comes from the installation and not from the system's search path.
  const std::string local = file_name.find('/') == std::string::npos ? "./" + file_name : file_name;
  void* library = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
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
