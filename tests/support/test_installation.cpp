/*
 * Builds a temporary host installation. The constructor makes a unique directory, points
 * VACCINAZIONI_REGISTRY at registry.reg and records the App Paths value. keys_ holds the registry
 * in memory. Every set or remove rewrites the whole file from keys_, so the file always matches
 * it. The destructor unsets the variable and deletes the whole tree.
 */
#include "support/test_installation.h"

#include "platform/registry.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace test_support {
namespace {

std::filesystem::path make_temp_directory() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "vaccinazioni-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer, creating a directory with a unique name; `pattern`
  // then holds its path.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

std::filesystem::path build_bin_directory() {
  return VACCINAZIONI_BUILD_BIN_DIR;
}

TestInstallation::TestInstallation() : root_(make_temp_directory()) {
  std::filesystem::create_directories(root_ / "host");
  // registry_file_ must be set before set_app_path, because that call already writes the file.
  registry_file_ = root_ / "registry.reg";
  // The value is the directory followed by ";".
  set_app_path(directory() + ";");
  setenv("VACCINAZIONI_REGISTRY", registry_file_.c_str(), 1);
}

TestInstallation::~TestInstallation() {
  unsetenv("VACCINAZIONI_REGISTRY");
  std::error_code ignored;
  // The error code keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(root_, ignored);
}

void TestInstallation::install_style_sheets() {
  const std::filesystem::path sheets =
      std::filesystem::path(VACCINAZIONI_SOURCE_DIR) / "installation" / "xslt";
  std::filesystem::create_directories(directory() + "xslt");
  for (const auto& entry : std::filesystem::directory_iterator(sheets)) {
    // overwrite_existing makes a second install replace the sheets rather than fail.
    std::filesystem::copy_file(entry.path(),
                               directory() + "xslt/" + entry.path().filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

std::string TestInstallation::directory() const {
  return (root_ / "host").string() + "/";
}

void TestInstallation::install_from_build(const std::string& file_name) {
  std::filesystem::copy_file(build_bin_directory() / file_name,
                             std::filesystem::path(directory()) / file_name,
                             std::filesystem::copy_options::overwrite_existing);
}

void TestInstallation::set_registry_value(const std::string& key, const std::string& name,
                                          const std::string& value) {
  // operator[] creates the key on first use.
  keys_[key][name] = value;
  write_registry();
}

void TestInstallation::remove_registry_value(const std::string& key, const std::string& name) {
  // A key that was absent is created empty here and is then written as a section with no values.
  keys_[key].erase(name);
  write_registry();
}

void TestInstallation::set_switch(const std::string& name, const std::string& value) {
  // "log" goes under the gate key; every other name goes under the base key.
  set_registry_value(name == "log" ? kGateKey : kBaseKey, name, value);
}

void TestInstallation::set_app_path(const std::string& value) {
  set_registry_value(kAppPathsKey, "Path", value);
}

void TestInstallation::write_registry() const {
  std::ofstream out(registry_file_, std::ios::trunc);
  out << "Windows Registry Editor Version 5.00\n\n";
  // std::map order writes keys and names sorted, so the file depends only on the content, not on
  // the order of calls.
  for (const auto& [key, values] : keys_) {
    out << "[HKEY_LOCAL_MACHINE\\" << key << "]\n";
    for (const auto& [name, value] : values) {
      out << platform::registry_value_line(name, value) << '\n';
    }
    out << '\n';
  }
}

}  // namespace test_support
