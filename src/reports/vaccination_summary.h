// The vaccination summary document: the vaccinations of ClientDSVaccini
// as an XML file, which a style sheet of the installation turns into the
// PDF that the doctor hands to the ASL ("Riepilogo...").
//
// Two shapes, by the selected kind (IsGroupedKind):
//
// grouped (influenza, pneumococcal, zoster), root <vaccinazioni>:
//   <Fasce><Fascia Code Desc/>...</Fasce>        the bands of FFascia
//   <Stampato>dd-mm-yyyy</Stampato>              today
//   <Campagna>influenzali 2015/2016</Campagna>   kind word, start year "/" end year
//   <MedicoCF/> <MedicoNome/> <MedicoCognome/>   the doctor (FUser)
//   <Dal>dd-mm-yyyy</Dal> <Al>dd-mm-yyyy</Al>    the period
//   <Tipo Code Nome Minsan Farmaco>              one per run of Tipo and Minsan
//     <Categoria Nome Code>                      one per run of Categoria
//       <Fascia Nome Value/>                     one per run of Fascia: its count
//
// list (meningococcal, tetanus, COVID), root <vaccinazioni>:
//   <Stampato/> <Campagna> meningococciche 2015</Campagna> <MedicoCF/>
//   <MedicoNome/> <MedicoCognome/> <Dal/> <Al/>
//   <Vaccino>                                    one per row, in the grid's order
//     <id/> <idrow/> <Data/> ... <Lotto/> <numero_lotto/> <data_scadenza_lotto/>
//     <SecondaDose/> ... <CodiceFiscalePrescrittore/>
//                                                the first 20 fields as the grid
//                                                shows them (dates dd/MM/yyyy),
//                                                the lot's number and expiry
//                                                after Lotto
//
// The file is <CodiceFiscale>_Vaccinazioni.xml in the installation
// directory, replaced at every summary and readable by its owner only (it
// holds patients' names): UTF-8, declared version "1.0", encoding "UTF-8",
// standalone "yes", no indentation. A character that an XML 1.0 document
// cannot hold (a control character other than tab, line feed and carriage
// return) is written as a blank; bytes that are no UTF-8 are written as the
// replacement character U+FFFD.
//
// Building makes the installation directory the current directory and
// leaves ClientDSVaccini ordered by ClientDSVacciniIndex1 (the order of
// addition), as the grid then shows it. A build that fails leaves FFileXml
// and FFilePdf as they were and no new file.
#ifndef VACCINAZIONI_REPORTS_VACCINATION_SUMMARY_H_
#define VACCINAZIONI_REPORTS_VACCINATION_SUMMARY_H_

#include <string>

#include "campaign/vaccine_kinds.h"
#include "form/window_state.h"

namespace reports {

// Influenza, pneumococcal and zoster are counted by category and band;
// the other kinds are listed.
bool IsGroupedKind(TTipoVaccino kind);

// <CodiceFiscale>_Vaccinazioni.xml, relative to the installation directory.
std::string SummaryXmlName(const TMainWindowState& w);

// <CodiceFiscale>_<KindName>_Vaccinazioni_<yyyy-mm-dd of today>.pdf
std::string DefaultSummaryPdfName(const TMainWindowState& w);

// The vaccinations the document of the current kind holds: every row of
// the table in a list; the first FNumVaccinazioni rows when grouped.
int SummaryRows(const TMainWindowState& w);

// Builds and saves the document of the current kind; sets FFileXml to the
// saved file's name and FFilePdf to DefaultSummaryPdfName. Returns the
// document text, or "" when it could not be built or saved; then `error`
// (when given) says why, and nothing is shown.
std::string SummaryToXml(TMainWindowState& w, std::string* error = nullptr);

// The grouped document: walks FNumVaccinazioni rows ordered by
// ClientDSVacciniIndex2. Called by SummaryToXml for the grouped kinds.
std::string GroupsToXml(TMainWindowState& w, std::string* error = nullptr);

// A text as an XML 1.0 document can hold it: each forbidden character
// becomes a blank, each malformed UTF-8 sequence U+FFFD.
std::string XmlSafeText(const std::string& text);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_VACCINATION_SUMMARY_H_
