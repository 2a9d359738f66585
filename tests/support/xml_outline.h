// The outline of an XML file, which the report tests compare against the
// document they expect.
#ifndef VACCINAZIONI_TESTS_SUPPORT_XML_OUTLINE_H_
#define VACCINAZIONI_TESTS_SUPPORT_XML_OUTLINE_H_

#include <string>

namespace test_support {

// The document of an XML file, one line per element indented by depth: the
// name, each attribute as name="value" in document order, then ": " and the
// element's own text when it has any. "" when the file does not parse.
std::string Outline(const std::string& file);

}  // namespace test_support

#endif  // VACCINAZIONI_TESTS_SUPPORT_XML_OUTLINE_H_
