#include "platform/xslt_converter.h"

#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxslt/documents.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <strings.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string_view>

namespace platform {
namespace {

// Parsing refuses the network and never fetches an external DTD or entity.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;
constexpr int kRefusedOptions = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR;

xsltDocLoaderFunc original_loader = nullptr;

void ignore_message(void*, const char*, ...) {}

// Style sheets pulled in by xsl:import/xsl:include and documents read by
// document() go through the same refusals as the main document.
xmlDocPtr safe_loader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt,
                      xsltLoadType type) {
  return original_loader(uri, dict, (options | XML_PARSE_NONET) & ~kRefusedOptions, ctxt, type);
}

void initialize_libraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    original_loader = xsltDocDefaultLoader;
    xsltSetLoaderFunc(safe_loader);
    xsltSetGenericErrorFunc(nullptr, ignore_message);
  });
  // libxml2 keeps its error handler per thread.
  xmlSetGenericErrorFunc(nullptr, ignore_message);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

// Bytes in `encoding` to UTF-8; the bytes as they are when the encoding is
// unknown or the text does not convert.
std::string to_utf8(std::string bytes, const char* encoding) {
  if (encoding == nullptr || strcasecmp(encoding, "UTF-8") == 0)
    return bytes;
  iconv_t cd = iconv_open("UTF-8", encoding);
  // iconv_open reports failure with the value (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (cd == reinterpret_cast<iconv_t>(-1))
    return bytes;
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in_ptr = bytes.data();
  size_t in_left = bytes.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  const size_t converted = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1))
    return bytes;
  out.resize(out.size() - out_left);
  return out;
}

// Drops the encoding="..." of a leading XML declaration.
std::string without_declared_encoding(std::string text) {
  if (text.compare(0, 5, "<?xml") != 0)
    return text;
  const std::size_t end = text.find("?>");
  const std::size_t name = text.find("encoding", 5);
  if (end == std::string::npos || name == std::string::npos || name > end)
    return text;
  std::size_t start = name;
  while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t'))
    --start;
  std::size_t pos = text.find_first_of("\"'", name);
  if (pos == std::string::npos || pos > end)
    return text;
  const std::size_t close = text.find(text[pos], pos + 1);
  if (close == std::string::npos || close > end)
    return text;
  text.erase(start, close + 1 - start);
  return text;
}

std::string take_xml_string(xmlChar* buffer, int size) {
  std::string text;
  if (buffer != nullptr && size > 0)
    text.assign(reinterpret_cast<const char*>(buffer), size);
  xmlFree(buffer);
  return text;
}

xsltSecurityPrefsPtr new_security_prefs() {
  xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
  if (prefs == nullptr)
    return nullptr;
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
  return prefs;
}

xsltStylesheetPtr load_stylesheet(const std::string& path) {
  xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, kParseOptions);
  if (doc == nullptr)
    return nullptr;
  xsltStylesheetPtr style = xsltParseStylesheetDoc(doc);
  if (style == nullptr)
    xmlFreeDoc(doc);  // a failed parse leaves the document to us
  return style;
}

// Applies `style` to `doc`; nothing when the transformation reports an error.
xmlDocPtr transform(xsltStylesheetPtr style, xmlDocPtr doc) {
  xsltTransformContextPtr ctxt = xsltNewTransformContext(style, doc);
  if (ctxt == nullptr)
    return nullptr;
  xsltSecurityPrefsPtr prefs = new_security_prefs();
  xmlDocPtr result = nullptr;
  if (prefs != nullptr && xsltSetCtxtSecurityPrefs(prefs, ctxt) == 0) {
    xsltSetCtxtParseOptions(ctxt, kParseOptions);
    result = xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, ctxt);
    if (result != nullptr && ctxt->state != XSLT_STATE_OK) {
      xmlFreeDoc(result);
      result = nullptr;
    }
  }
  xsltFreeTransformContext(ctxt);
  if (prefs != nullptr)
    xsltFreeSecurityPrefs(prefs);
  return result;
}

}  // namespace

struct XsltConverter::State {
  xmlDocPtr doc = nullptr;
  xsltStylesheetPtr style = nullptr;  // the style sheet that produced doc, if any

  void reset(xmlDocPtr new_doc, xsltStylesheetPtr new_style) {
    if (doc != nullptr)
      xmlFreeDoc(doc);
    if (style != nullptr)
      xsltFreeStylesheet(style);
    doc = new_doc;
    style = new_style;
  }
  ~State() { reset(nullptr, nullptr); }
};

XsltConverter::XsltConverter() : state_(std::make_unique<State>()) {}

XsltConverter::~XsltConverter() = default;

int XsltConverter::ParseString(const std::string& xml_text) {
  initialize_libraries();
  state_->reset(nullptr, nullptr);
  if (xml_text.size() > static_cast<std::size_t>(INT_MAX))
    return 1;
  // The text is one of the program's UTF-8 texts, not the bytes of a file: an
  // encoding named in its declaration does not describe it.
  xmlDocPtr doc = xmlReadMemory(xml_text.data(), static_cast<int>(xml_text.size()), nullptr,
                                "UTF-8", kParseOptions | XML_PARSE_IGNORE_ENC);
  if (doc == nullptr)
    return 1;
  state_->reset(doc, nullptr);
  return 0;
}

int XsltConverter::ConvertByXsl(const std::string& stylesheet_path) {
  initialize_libraries();
  if (state_->doc == nullptr)
    return 1;
  xsltStylesheetPtr style = load_stylesheet(stylesheet_path);
  if (style == nullptr)
    return 1;
  xmlDocPtr result = transform(style, state_->doc);
  if (result == nullptr) {
    xsltFreeStylesheet(style);
    return 1;
  }
  state_->reset(result, style);
  return 0;
}

std::string XsltConverter::xml() const {
  initialize_libraries();
  if (state_->doc == nullptr)
    return {};
  xmlChar* buffer = nullptr;
  int size = 0;
  if (state_->style == nullptr) {
    xmlDocDumpMemoryEnc(state_->doc, &buffer, &size, "UTF-8");
    return without_declared_encoding(take_xml_string(buffer, size));
  }
  if (xsltSaveResultToString(&buffer, &size, state_->doc, state_->style) != 0) {
    xmlFree(buffer);
    return {};
  }
  const xmlChar* encoding = nullptr;
  XSLT_GET_IMPORT_PTR(encoding, state_->style, encoding)
  return without_declared_encoding(
      to_utf8(take_xml_string(buffer, size), reinterpret_cast<const char*>(encoding)));
}

}  // namespace platform
