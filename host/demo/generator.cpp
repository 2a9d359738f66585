/*
 * Builds a whole demo installation in one pass. It loads the municipalities, generates the
 * practice, copies the host's files and stamps the old version on the server for the old variant.
 * It then writes the database and the registry file, which names the practice's titolare as last
 * user. The summary returns the counts, the titolare's credentials and the warnings from copying.
 */
#include "demo/generator.h"

#include "demo/installation.h"
#include "demo/municipalities.h"

namespace demo {

DemoSummary write_demo(const DemoOptions& options) {
  const std::vector<Municipality> municipalities =
      load_municipalities(options.municipalities.string());
  const Practice practice = generate_practice(options.practice, municipalities);

  DemoSummary summary;
  summary.warnings =
      install_host_files(options.directory, options.bin_directory, options.xslt_directory);
  const auto server = options.directory / "zorvapat.exe";
  // The stamp is applied only when the server was copied, since install_host_files leaves a
  // missing build out with a warning.
  if (options.variant == HostVariant::kOld && std::filesystem::exists(server)) {
    set_file_version(server, kOldHostVersion);
  }
  write_host_database((options.directory / "zorvane.db").string(), practice, municipalities,
                      options.variant);

  const StaffMember& titolare = practice.staff[kTitolare];
  write_text_file(options.registry_file, registry_text(options.directory, titolare.login));

  summary.patients = practice.patients.size();
  summary.vaccinations = practice.vaccinations.size();
  summary.exemptions = practice.exemptions.size();
  summary.problems = practice.problems.size();
  summary.titolare_login = titolare.login;
  summary.titolare_password = titolare.password;
  return summary;
}

}  // namespace demo
