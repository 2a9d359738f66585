// A throw-away host installation for tests: a temporary directory laid out as
// the host's, and a registry file that points at it through
// VACCINAZIONI_REGISTRY. The directory and the variable go away with the object.
#ifndef VACCINAZIONI_TESTS_SUPPORT_TEST_INSTALLATION_H_
#define VACCINAZIONI_TESTS_SUPPORT_TEST_INSTALLATION_H_

#include <filesystem>
#include <map>
#include <string>

namespace test_support {

// Where the build put the executables and libraries (bin/ of the build tree).
std::filesystem::path build_bin_directory();

class TestInstallation {
 public:
  TestInstallation();
  ~TestInstallation();
  TestInstallation(const TestInstallation&) = delete;
  TestInstallation& operator=(const TestInstallation&) = delete;

  // The installation directory, ending in "/".
  std::string directory() const;

  // Copies a file of the build's bin/ (ridodove.dll, zorvapat.exe) into the installation.
  void install_from_build(const std::string& file_name);

  // Copies the style sheets of the source tree (installation/xslt) into xslt/.
  void install_style_sheets();

  // Sets a value of the registry file (key path as in a .reg file, without the root) and rewrites
  // it.
  void set_registry_value(const std::string& key, const std::string& name,
                          const std::string& value);
  void remove_registry_value(const std::string& key, const std::string& name);

  // The diagnostic switches "debug", "debuglog" (base key) and "log" (gate key).
  void set_switch(const std::string& name, const std::string& value);

  // Sets the App Paths "Path" value of ZORVANE.EXE.
  void set_app_path(const std::string& value);

  std::filesystem::path registry_file() const { return registry_file_; }

 private:
  void write_registry() const;

  std::filesystem::path root_;
  std::filesystem::path registry_file_;
  std::map<std::string, std::map<std::string, std::string>> keys_;
};

inline constexpr const char* kAppPathsKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZORVANE.EXE";
inline constexpr const char* kBaseKey = "SOFTWARE\\Brelloni\\";
inline constexpr const char* kGateKey = "SOFTWARE\\Brelloni\\zd_gate\\";

}  // namespace test_support

#endif  // VACCINAZIONI_TESTS_SUPPORT_TEST_INSTALLATION_H_
