// Loading a shared library of the host installation at run time.
#ifndef VACCINAZIONI_PLATFORM_SHARED_LIBRARY_H_
#define VACCINAZIONI_PLATFORM_SHARED_LIBRARY_H_

#include <string>

namespace platform {

// The current directory, or "" when it cannot be read.
std::string current_directory();

// Makes `directory` current; false when that fails.
bool set_current_directory(const std::string& directory);

// Remembers the current directory, makes `directory` current, loads the
// library `file_name` (a plain file name, no "/") found there, and makes the
// remembered directory current again, whatever happened. Returns the
// library's handle, or nullptr when the directory could not be entered or the
// library could not be loaded.
void* load_library_from(const std::string& directory, const std::string& file_name);

// The address of an exported symbol, or nullptr.
void* find_symbol(void* library, const char* name);

// Unloads a library loaded by load_library_from; nullptr is ignored.
void free_library(void* library);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_SHARED_LIBRARY_H_
