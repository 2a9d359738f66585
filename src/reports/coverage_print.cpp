/*
 * Turns computed coverage figures into an XML document and a PDF. CoverageDocument builds the
 * document, saves it owner-only as <CodiceFiscale>_Copertura.xml after entering the application
 * directory, and returns what SaveXmlOwnerOnly gives back. PrintCoverage hands that text, with a
 * chosen PDF name, to the renderer using kCoverageSheet. EligibleCoverage and PracticeCoverage
 * produce the figures; they differ only in where the targets come from. The XML file is recorded
 * in the result before the PDF dialog, so a cancelled PDF still reports it.
 */
#include "reports/coverage_print.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "form/result_tables.h"
#include "foundation/tools.h"
#include "platform/desktop.h"
#include "reports/eligible_summary.h"
#include "reports/report_pdf.h"
#include "reports/xml_output.h"

namespace reports {
namespace {

// The levels as the style sheet colours them.
const char* LevelName(coverage::Level level) {
  switch (level) {
    case coverage::Level::kNobody:
      return "nessuno";
    case coverage::Level::kBelowMinimum:
      return "sotto";
    case coverage::Level::kBetween:
      return "tra";
    case coverage::Level::kAtOptimal:
      return "ottimale";
  }
  // This line is reached only for a value outside the four enumerators, which is then shown as no
  // coverage.
  return "nessuno";
}

// The percent with a point, for the chart's arithmetic.
std::string PercentNumber(const coverage::Figures& f) {
  char digits[16];
  // The value is kept to one decimal, e.g. 45.67 gives "45.7", and sits beside the display text
  // stored in Copertura.
  std::snprintf(digits, sizeof digits, "%.1f", f.Percent());
  return digits;
}

// <Gruppo Tipo Codice Nome Vaccinabili Vaccinati Copertura Percento Mancanti Livello/>
void AddGroup(xmlNodePtr root, const char* type, const coverage::Figures& f,
              const coverage::Targets& targets) {
  xmlNodePtr group = AddXmlElement(root, "Gruppo");
  SetXmlAttribute(group, "Tipo", type);
  SetXmlAttribute(group, "Codice", f.code);
  SetXmlAttribute(group, "Nome", f.label);
  SetXmlAttribute(group, "Vaccinabili", std::to_string(f.eligible));
  SetXmlAttribute(group, "Vaccinati", std::to_string(f.vaccinated));
  SetXmlAttribute(group, "Copertura", f.PercentText());
  SetXmlAttribute(group, "Percento", PercentNumber(f));
  // Mancanti and Livello are measured against the same targets that are written in <Obiettivi>.
  SetXmlAttribute(group, "Mancanti", std::to_string(f.ToMinimum(targets)));
  SetXmlAttribute(group, "Livello", LevelName(f.LevelOf(targets)));
}

// <Paziente CodiceFiscale Cognome Nome Eta Cat Fascia Telefono Cellulare EMail Indirizzo
// [DataRifiuto]/>
void AddPatient(xmlNodePtr list, const coverage::Patient& p) {
  xmlNodePtr patient = AddXmlElement(list, "Paziente");
  SetXmlAttribute(patient, "CodiceFiscale", p.fiscal_code);
  SetXmlAttribute(patient, "Cognome", p.surname);
  SetXmlAttribute(patient, "Nome", p.name);
  SetXmlAttribute(patient, "Eta", p.age);
  SetXmlAttribute(patient, "Cat", p.category);
  SetXmlAttribute(patient, "Fascia", p.band);
  SetXmlAttribute(patient, "Telefono", p.phone);
  SetXmlAttribute(patient, "Cellulare", p.mobile);
  SetXmlAttribute(patient, "EMail", p.email);
  SetXmlAttribute(patient, "Indirizzo", p.address);
  // DataRifiuto is added only for a patient with a refusal date, converted from yyyy-mm-dd to
  // dd-mm-yyyy.
  if (!p.refused.empty())
    SetXmlAttribute(patient, "DataRifiuto",
                    result_tables::ConvertDateText(p.refused, "yyyy-mm-dd", "dd-mm-yyyy"));
}

std::string CoverageXmlName(const TMainWindowState& w) {
  return w.FUser.CodiceFiscale() + "_Copertura.xml";
}

// The patients the PDF lists: those to call and those who refused.
int ListedPatients(const coverage::Coverage& figures) {
  // For example, 12 patients to call and 3 refusals give 15, the count recorded for the XML file
  // and passed to the renderer.
  return static_cast<int>(figures.to_call.size() + figures.refused.size());
}

}  // namespace

// Used when the vaccine kind has no coverage: it shows a warning box and returns kFailed, with
// coverage::kNoCoverage as the message.
TCommandResult SayNoCoverage() {
  TCommandResult result;
  result.outcome = TCommandOutcome::kFailed;
  result.message = coverage::kNoCoverage;
  tools::message_box(result.message, kCoverageCaption, platform::MB_OK | platform::MB_ICONWARNING);
  return result;
}

coverage::Coverage EligibleCoverage(const TMainWindowState& w, const coverage::Targets& targets) {
  // Only the patients that result_tables::EligiblePatients picks from PazientiDS are counted, for
  // the selected kind and band.
  return coverage::Compute(w.FTipoVaccino, w.FFascia, result_tables::EligiblePatients(w.PazientiDS),
                           targets);
}

coverage::Coverage PracticeCoverage(const TMainWindowState& w) {
  // The targets are read from the session for the selected kind; EligibleCoverage lets a caller
  // pass its own targets instead.
  return EligibleCoverage(w, coverage::ReadTargets(*w.FSession, w.FTipoVaccino));
}

std::string DefaultCoveragePdfName(const TMainWindowState& w) {
  return w.FUser.CodiceFiscale() + "_" + w.KindName() + "_copertura.pdf";
}

std::string CoverageDocument(const TMainWindowState& w, const coverage::Coverage& figures) {
  xmlNodePtr root = nullptr;
  XmlDocument doc = NewXmlDocument("copertura", root);
  AddXmlElement(root, "Stampato", result_tables::DateToText(platform::today()));
  AddXmlElement(root, "Campagna", EligibleCampaign(w));
  AddXmlElement(root, "MedicoCF", w.FUser.CodiceFiscale());
  AddXmlElement(root, "MedicoNome", w.FUser.Nome());
  AddXmlElement(root, "MedicoCognome", w.FUser.Cognome());
  xmlNodePtr targets = AddXmlElement(root, "Obiettivi");
  SetXmlAttribute(targets, "Minimo", std::to_string(figures.targets.minimum));
  SetXmlAttribute(targets, "Ottimale", std::to_string(figures.targets.optimal));
  // The groups follow a fixed order: each category, then totale, over65 and each band. The
  // patients to call and the refusals follow, each in their own element.
  for (const coverage::Figures& f : figures.categories)
    AddGroup(root, "categoria", f, figures.targets);
  AddGroup(root, "totale", figures.total, figures.targets);
  AddGroup(root, "over65", figures.over_65, figures.targets);
  for (const coverage::Figures& f : figures.bands)
    AddGroup(root, "fascia", f, figures.targets);
  xmlNodePtr to_call = AddXmlElement(root, "DaChiamare");
  for (const coverage::Patient& p : figures.to_call)
    AddPatient(to_call, p);
  xmlNodePtr refused = AddXmlElement(root, "Rifiuti");
  for (const coverage::Patient& p : figures.refused)
    AddPatient(refused, p);
  // The save uses a relative name, so it must come after EnterApplicationDirectory.
  EnterApplicationDirectory();
  return SaveXmlOwnerOnly(doc.get(), CoverageXmlName(w));
}

TCommandResult PrintCoverage(TMainWindowState& w, const coverage::Coverage& figures) {
  // This is checked before the document is built, so a kind without coverage writes no XML file.
  if (!coverage::HasCoverage(figures.kind))
    return SayNoCoverage();
  TCommandResult result;
  std::string document;
  // A failure while preparing or saving the document stops here with an error box, before the PDF
  // dialog.
  try {
    document = CoverageDocument(w, figures);
  } catch (const std::exception& e) {
    result.outcome = TCommandOutcome::kFailed;
    result.message = "Impossibile preparare la copertura: " + std::string(e.what());
    tools::message_box(result.message, kCoverageCaption, platform::MB_OK | platform::MB_ICONERROR);
    return result;
  }
  const int rows = ListedPatients(figures);
  // The XML file already exists at this point, so cancelling below keeps this entry and only sets
  // kCancelled.
  result.Wrote(CoverageXmlName(w), rows);

  const std::optional<std::string> chosen =
      AskPdf(kCoveragePrintFiles[0].dialog, DefaultCoveragePdfName(w));
  if (!chosen) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  if (RenderCommandPdf(w.FFOEngine.get(), w.Progress, kCoverageSheet, document, *chosen,
                       kCoverageCaption, rows, result)) {
    // The PDF is opened only after a successful render, and a non-empty text from OpenPdf replaces
    // the message.
    if (std::string said = OpenPdf(*chosen, kCoverageCaption); !said.empty())
      result.message = said;
  }
  return result;
}

}  // namespace reports
