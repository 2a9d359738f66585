/*
 * Parses the ";"-separated municipality file into Municipality records. It skips the first line as
 * a header, and skips blank lines. Any line with the wrong field count, a wrongly sized code or an
 * unparsable population throws, naming the file and line number.
 */
#include "demo/municipalities.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace demo {
namespace {

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ';'))
    fields.push_back(field);
  // std::getline drops an empty last field, so "a;b;" would yield only two fields; this restores
  // the empty third one so the field count stays right.
  if (!line.empty() && line.back() == ';')
    fields.emplace_back();
  return fields;
}

}  // namespace

std::vector<Municipality> load_municipalities(const std::string& path) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  std::vector<Municipality> result;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Strips the carriage return that CRLF files leave on each line; without this the last field
    // would keep it.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (number == 1 || line.empty())
      continue;  // the header
    auto f = fields_of(line);
    // Only the ISTAT and cadastral code lengths are checked here; the name, region, province and
    // postal code are taken as they come.
    if (f.size() != 7 || f[0].size() != 6 || f[5].size() != 4) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": malformed line");
    }
    Municipality m{f[0], f[1], f[2], f[3], f[4], f[5], 0};
    try {
      // std::stol reads leading digits and ignores what follows, so "1234x" gives 1234; an empty
      // or non-numeric field throws and is reported as a bad population.
      m.population = std::stol(f[6]);
    } catch (const std::exception&) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": bad population");
    }
    result.push_back(std::move(m));
  }
  if (result.empty())
    throw std::runtime_error(path + ": no municipality");
  return result;
}

}  // namespace demo
