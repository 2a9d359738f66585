#include "reports/report_pdf.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>

#include "foundation/zd_tools.h"
#include "platform/desktop.h"

namespace reports {

std::string ReadBackXml(const std::string& file) {
  xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
  if (doc == nullptr)
    return "";
  xmlChar* buffer = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc, &buffer, &size, "UTF-8");
  xmlFreeDoc(doc);
  std::string text;
  if (buffer != nullptr)
    text.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
  xmlFree(buffer);
  return text;
}

bool RenderAndOpenPdf(platform::FOEngine* engine, const std::string& stylesheet,
                      const std::string& xml_text, const std::string& pdf) {
  bool rendered = false;
  {
    platform::WaitCursor wait;
    const std::string fo_text = zd_tools::xslt_converter_string_to_xml_string(stylesheet, xml_text);
    rendered = engine != nullptr && engine->RenderToPath(fo_text, pdf);
  }
  std::error_code error;
  if (!rendered || !std::filesystem::is_regular_file(pdf, error))
    return false;
  platform::desktop().open_document(pdf);
  return true;
}

}  // namespace reports
