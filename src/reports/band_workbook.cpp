/*
 * Writes the eligible summary document, given as text, to an xls workbook with a single sheet. It
 * parses the text with libxml2, with no network access and no printed errors, and reads the bands
 * and the title fields through XPath. It then asks the user for a file name, and opens, fills and
 * closes the workbook inside WriteOrDiscard. Selector wraps one XPath context over the parsed
 * document, and WriteSheet shares it with the command, binding $code again for each band. The
 * `step` string is set before each stage that can raise, so the failure message names the last
 * stage reached.
 */
#include "reports/band_workbook.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/tools.h"
#include "platform/desktop.h"
#include "reports/eligible_summary.h"
#include "reports/workbook_export.h"
#include "reports/xml_output.h"
#include "xls/XLSWrite.h"

namespace reports {
namespace {

// Both the caption of the failure box and the name inside its message, e.g. "eccezione in
// SaveExcelFasceVaccinabili-dopo root.SelectNodes-\r\n(...)".
constexpr const char* kFunction = "SaveExcelFasceVaccinabili";
// Column 0 holds the categories' names: 40 characters.
constexpr int kCategoryWidth = 10240;

// These deleters free a context or an evaluation result with libxml2's own functions when its
// unique_ptr goes out of scope, including when a selection raises.
struct XPathContextFree {
  void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectFree {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using XPathObject = std::unique_ptr<xmlXPathObject, XPathObjectFree>;

// XPath selections on one document.
class Selector {
 public:
  // Creation fails only when memory runs out, so a null context is reported as that and no
  // Selector exists without one.
  explicit Selector(xmlDocPtr doc) : context_(xmlXPathNewContext(doc)) {
    if (!context_)
      throw std::runtime_error("contesto XPath non creato (memoria esaurita)");
  }

  // The elements `expression` selects from `from` (the document when null),
  // in document order; raises when the expression cannot be evaluated.
  std::vector<xmlNodePtr> Nodes(const std::string& expression, xmlNodePtr from = nullptr) {
    // Absolute expressions ignore this node, while relative ones such as "Fascia[@Nome=$code]" are
    // evaluated from `from`; a null `from` falls back to the root element.
    context_->node = from != nullptr ? from : xmlDocGetRootElement(context_->doc);
    XPathObject result(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()),
                                              context_.get()));
    // Any result other than a node set, such as a number from count(), counts as a failure rather
    // than as an empty selection.
    if (!result || result->type != XPATH_NODESET)
      throw std::runtime_error("selezione XPath non riuscita: " + expression);
    std::vector<xmlNodePtr> nodes;
    // An empty node set may come back with no node list at all, which gives an empty vector.
    if (result->nodesetval != nullptr) {
      for (int i = 0; i < result->nodesetval->nodeNr; ++i)
        nodes.push_back(result->nodesetval->nodeTab[i]);
    }
    return nodes;
  }

  // The text of the first element selected, "" when there is none.
  std::string Text(const std::string& expression) {
    std::vector<xmlNodePtr> nodes = Nodes(expression);
    if (nodes.empty())
      return "";
    // xmlNodeGetContent returns the joined text of the element and all its descendants, in a
    // buffer that must be released with xmlFree.
    xmlChar* content = xmlNodeGetContent(nodes[0]);
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
  }

  // Binds $name to a text, so a value never has to be quoted inside an
  // expression.
  void Bind(const char* name, const std::string& value) {
    // The context owns the value once it is registered.
    XPathObject object(xmlXPathNewString(reinterpret_cast<const xmlChar*>(value.c_str())));
    // If registration fails, the unique_ptr still owns the string and frees it. If it succeeds,
    // the context owns the string, so the pointer is released rather than freed.
    if (!object || xmlXPathRegisterVariable(context_.get(), reinterpret_cast<const xmlChar*>(name),
                                            object.get()) != 0)
      throw std::runtime_error("variabile XPath non creata (memoria esaurita)");
    static_cast<void>(object.release());
  }

 private:
  // The context keeps pointing at the parsed document, so that document must outlive the Selector.
  std::unique_ptr<xmlXPathContext, XPathContextFree> context_;
};

// An attribute's value, "" when the element has none.
std::string Attribute(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// The sheet from the document; `step` follows the stage reached, for the
// message of a failure.
void WriteSheet(XLSWrite::TXLSWrite& x, Selector& select, const std::vector<xmlNodePtr>& bands,
                std::string& step) {
  // A missing field reads as "", so the title is still built, just with an empty part.
  const std::string title = "Eleggibili alla vaccinazione " + select.Text("/vaccinabili/Campagna") +
                            "  Dr " + select.Text("/vaccinabili/MedicoNome") + " " +
                            select.Text("/vaccinabili/MedicoCognome") +
                            " CF:  " + select.Text("/vaccinabili/MedicoCF");
  // Cell arguments are column first, then row: the title sits in column 0 of row 1, and the band
  // headers fill row 3 from column 1.
  x.WriteString(0, 1, kHeader, title);
  x.SetColumnWidth(0, 0, kGenerale, kCategoryWidth);

  x.WriteString(0, 3, kGenerale, "Categoria");
  step = "oFasce.length;";
  // Band i always goes to column i + 1, in the header and in every category row, which keeps each
  // value under its Desc.
  const int n = static_cast<int>(bands.size());
  for (int i = 0; i < n; ++i) {
    step = "i=" + tools::int2string(i, 10) + " per " + "oFasce.item(i).GetAttribute('Desc')";
    x.WriteString(i + 1, 3, kGenerale, Attribute(bands[static_cast<std::size_t>(i)], "Desc"));
  }

  const std::vector<xmlNodePtr> categories = select.Nodes("/vaccinabili/Categoria");
  const int m = static_cast<int>(categories.size());
  // The row starts at the header row and moves down before each category. With three categories
  // they land on rows 4, 5 and 7, leaving row 6 empty; with a single category it lands on row 5.
  int row = 3;
  for (int k = 0; k < m; ++k) {
    xmlNodePtr categoria = categories[static_cast<std::size_t>(k)];
    // "Totale", always last, stands apart after an empty row.
    row += k == m - 1 ? 2 : 1;
    const std::string nome = Attribute(categoria, "Nome");
    x.WriteString(0, row, kGenerale, nome);
    for (int i = 0; i < n; ++i) {
      const std::string at = "i=" + tools::int2string(i, 10) + " per ";
      step = at + " oFasce.item(i).GetAttribute('Code')";
      const std::string code = Attribute(bands[static_cast<std::size_t>(i)], "Code");
      step = at;
      step += " sCodeFascia=";
      step += code;
      // The band's Code is bound as $code instead of being pasted into the expression, so a code
      // containing a quote cannot break the XPath.
      select.Bind("code", code);
      // The selection is relative to this category, so only its own Fascia children match; when
      // several share the Nome, the first in document order wins.
      const std::vector<xmlNodePtr> found = select.Nodes("Fascia[@Nome=$code]", categoria);
      // A category with no Fascia for this band shows "0" instead of an empty cell.
      std::string value = "0";
      if (!found.empty()) {
        step = "sValore =";
        step += nome;
        step += " oFascia.item(0).GetAttribute('Value') per ";
        step += code;
        value = Attribute(found[0], "Value");
      }
      x.WriteString(i + 1, row, kGenerale, value);
    }
  }
}

}  // namespace

std::string DefaultBandWorkbookName(const TMainWindowState& w) {
  return w.FUser.CodiceFiscale() + "_" + w.KindName() + "_Vaccinabili.xls";
}

TCommandResult SaveExcelFasceVaccinabili(TMainWindowState& w, const std::string& document) {
  TCommandResult result;
  // A document that fails to parse ends as kFailed before any dialog, with no message shown.
  XmlDocument doc(xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr,
                                nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc) {
    result.outcome = TCommandOutcome::kFailed;
    return result;
  }
  XLSWrite::TXLSWrite& x = *w.XLSWrite;
  std::string step;
  // From here on, any exception reaches the catch below, which shows a box and sets kFailed.
  try {
    Selector select(doc.get());
    step = "root.SelectNodes('/vaccinabili/Fasce/Fascia');";
    const std::vector<xmlNodePtr> bands = select.Nodes("/vaccinabili/Fasce/Fascia");
    step = "dopo root.SelectNodes";
    // With no bands there is nothing to write, so the result is kFailed with no message and no
    // dialog, as for an unparsable document.
    if (bands.empty()) {
      result.outcome = TCommandOutcome::kFailed;
      return result;
    }
    // Cancelling returns kCancelled before the workbook is opened, so no file is touched.
    std::optional<std::string> file = AskFile(kBandWorkbookDialog, DefaultBandWorkbookName(w));
    if (!file) {
      result.outcome = TCommandOutcome::kCancelled;
      return result;
    }
    // The sheet is written between OpenWorkbook and Close inside WriteOrDiscard. A failure there
    // drops the workbook and then reaches the catch below.
    WriteOrDiscard(x, [&] {
      OpenWorkbook(x, *file, {"vaccinabili"});
      WriteSheet(x, select, bands, step);
      x.Close();
    });
    // The patients the document counts.
    result.Wrote(*file, EligibleSummaryRows(w));
  } catch (const std::exception& e) {
    // The message carries the last step recorded, so a failure inside a category row names the
    // band index and the code being written.
    result.outcome = TCommandOutcome::kFailed;
    result.message =
        std::string("eccezione in ") + kFunction + "-" + step + "-" + "\r\n" + "(" + e.what() + ")";
    tools::message_box(result.message, kFunction, platform::MB_OK);
  }
  return result;
}

}  // namespace reports
