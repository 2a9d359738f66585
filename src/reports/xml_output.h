// Building a report's XML document and saving it where the style sheets
// expect it: libxml2 tree calls that raise instead of answering null, every
// text made fit for an XML 1.0 document (XmlSafeText), and a save that
// declares the document (version "1.0", encoding "UTF-8", standalone "yes"),
// writes it without indentation and keeps it readable by its owner only,
// since it holds patients' names.
#ifndef VACCINAZIONI_REPORTS_XML_OUTPUT_H_
#define VACCINAZIONI_REPORTS_XML_OUTPUT_H_

#include <libxml/tree.h>

#include <memory>
#include <string>

namespace reports {

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocFree>;

// An empty document whose root element is `root_name`; `root` is set to it.
XmlDocument NewXmlDocument(const std::string& root_name, xmlNodePtr& root);

// A child element holding `text`, or an empty one.
xmlNodePtr AddXmlElement(xmlNodePtr parent, const std::string& name, const std::string& text);
xmlNodePtr AddXmlElement(xmlNodePtr parent, const std::string& name);

void SetXmlAttribute(xmlNodePtr node, const std::string& name, const std::string& value);

// Serializes the declared document, writes it to `file` (replaced, mode
// 0600) and returns its text. Raises std::runtime_error with the reason.
std::string SaveXmlOwnerOnly(xmlDocPtr doc, const std::string& file);

// Makes the installation directory the current directory, where the
// reports' XML files and style sheets live; raises when it cannot.
void EnterApplicationDirectory();

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_XML_OUTPUT_H_
