/*
 * Outline parses a file with libxml2, with network access turned off, and writes one line per
 * element. The root is at depth 0 and every child is indented two spaces deeper than its parent.
 */
#include "support/xml_outline.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace test_support {
namespace {

void OutlineOf(xmlNodePtr node, int depth, std::string& out) {
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
  out += reinterpret_cast<const char*>(node->name);
  for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
    // xmlNodeGetContent returns a copy, which must be freed with xmlFree.
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
    out += std::string(" ") + reinterpret_cast<const char*>(attr->name) + "=\"" +
           reinterpret_cast<const char*>(value) + "\"";
    xmlFree(value);
  }
  std::string text;
  // Only the element's direct text children are joined; text inside nested elements goes on those
  // elements' own lines.
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE)
      text += reinterpret_cast<const char*>(child->content);
  }
  if (!text.empty())
    out += ": " + text;
  out += "\n";
  // This second pass comes after the element's line is written, so each parent appears before its
  // children.
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE)
      OutlineOf(child, depth + 1, out);
  }
}

}  // namespace

std::string Outline(const std::string& file) {
  xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
  // A file that cannot be read or parsed gives "".
  if (doc == nullptr)
    return "";
  std::string out;
  OutlineOf(xmlDocGetRootElement(doc), 0, out);
  xmlFreeDoc(doc);
  return out;
}

}  // namespace test_support
