/*
 * Wraps the libxml2 tree calls a report uses, so that a failed allocation raises
 * std::runtime_error instead of returning null, and every element text and attribute value passes
 * through XmlSafeText. A report calls NewXmlDocument first, adds elements and attributes under the
 * root it gets back, then hands the tree to SaveXmlOwnerOnly, which returns the text it wrote.
 */
#include "reports/xml_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "foundation/zd_tools.h"
#include "platform/write_error.h"
#include "reports/vaccination_summary.h"

namespace reports {
namespace {

// The pointer lives only as long as `text`, so a temporary from XmlSafeText is valid only within
// the same full expression, as in the calls below.
const xmlChar* Xml(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

xmlNodePtr Check(xmlNodePtr node) {
  if (node == nullptr)
    throw std::runtime_error("documento XML non creato (memoria esaurita)");
  return node;
}

}  // namespace

XmlDocument NewXmlDocument(const std::string& root_name, xmlNodePtr& root) {
  XmlDocument doc(xmlNewDoc(Xml("1.0")));
  if (!doc)
    throw std::runtime_error("documento XML non creato (memoria esaurita)");
  // Setting it as root ties the node to the document, so freeing the document frees it.
  root = Check(xmlNewDocNode(doc.get(), nullptr, Xml(root_name), nullptr));
  xmlDocSetRootElement(doc.get(), root);
  return doc;
}

xmlNodePtr AddXmlElement(xmlNodePtr parent, const std::string& name, const std::string& text) {
  // xmlNewTextChild escapes <, > and & itself, so callers pass plain text.
  return Check(xmlNewTextChild(parent, nullptr, Xml(name), Xml(XmlSafeText(text))));
}

xmlNodePtr AddXmlElement(xmlNodePtr parent, const std::string& name) {
  return Check(xmlNewChild(parent, nullptr, Xml(name), nullptr));
}

void SetXmlAttribute(xmlNodePtr node, const std::string& name, const std::string& value) {
  if (xmlSetProp(node, Xml(name), Xml(XmlSafeText(value))) == nullptr)
    throw std::runtime_error("attributo XML non creato (memoria esaurita)");
}

std::string SaveXmlOwnerOnly(xmlDocPtr doc, const std::string& file) {
  // Makes the declaration written by the dump say standalone="yes".
  doc->standalone = 1;
  xmlChar* buffer = nullptr;
  int size = 0;
  // The document is serialized into memory before the file is opened, so one that cannot be
  // serialized leaves an existing file untouched.
  xmlDocDumpMemoryEnc(doc, &buffer, &size, "UTF-8");
  if (buffer == nullptr)
    throw std::runtime_error("documento XML non serializzato");
  std::string text(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
  xmlFree(buffer);

  // 0600 applies only when the file is created; O_CLOEXEC keeps the descriptor out of processes
  // started later.
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error(platform::cannot_write_text(file, platform::system_error_text(errno)));
  // An older file of that name keeps its mode through O_TRUNC.
  bool written = fchmod(fd, 0600) == 0;
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop resumes from `done`, retries after EINTR
  // and stops at an error or a zero-byte write.
  while (written && done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    written = n > 0;
    if (written)
      done += static_cast<std::size_t>(n);
  }
  // errno is saved before close can overwrite it. The error reported is close's when every byte
  // was written; otherwise it is that of the failed write or fchmod.
  const int write_error = errno;
  if (close(fd) != 0 || !written) {
    throw std::runtime_error(platform::cannot_write_text(
        file, platform::system_error_text(written ? errno : write_error)));
  }
  return text;
}

void EnterApplicationDirectory() {
  // chdir changes the whole process's current directory, so every relative path opened afterwards,
  // such as SummaryXmlName's file, resolves in the installation directory.
  const std::string directory = zd_tools::appl_directory();
  if (chdir(directory.c_str()) != 0) {
    throw std::runtime_error("cartella di installazione non accessibile (" + directory +
                             "): " + std::strerror(errno));
  }
}

}  // namespace reports
