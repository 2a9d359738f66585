// The XSLT converter: parse an XML text, apply an XSLT 1.0 style sheet to it,
// read the result back as text. It stands behind the host vendor's converter
// object, with the same three operations.
//
// Parsing never reaches the network and never loads an external DTD or
// substitutes external entities; a style sheet may read files (xsl:import,
// document()) but may not write files, create directories or use the network.
#ifndef VACCINAZIONI_PLATFORM_XSLT_CONVERTER_H_
#define VACCINAZIONI_PLATFORM_XSLT_CONVERTER_H_

#include <memory>
#include <string>

namespace platform {

class XsltConverter {
 public:
  XsltConverter();
  ~XsltConverter();
  XsltConverter(const XsltConverter&) = delete;
  XsltConverter& operator=(const XsltConverter&) = delete;

  // Parses the XML text as the current document. The text is UTF-8 whatever
  // encoding its declaration names. 0 when it is well-formed; otherwise 1 and
  // no document.
  int ParseString(const std::string& xml_text);

  // Applies the style sheet file to the current document, which becomes the
  // result. 0 on success; 1 without a document, with a style sheet that does
  // not load, or when the transformation fails (the document is then kept).
  int ConvertByXsl(const std::string& stylesheet_path);

  // The current document as UTF-8 text, serialized by the style sheet's
  // xsl:output rules after a conversion. The XML declaration carries no
  // encoding, since the text is no longer bytes of a file. Empty without a document.
  std::string xml() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_XSLT_CONVERTER_H_
