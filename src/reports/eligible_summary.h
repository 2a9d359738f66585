// The eligible patients' summary document: how many patients of the last
// eligible run ("Vaccinabili") fall in each eligibility category and age
// band, as the XML file that xslt/Vaccinabili_to_pdf.xsl turns into the
// PDF the doctor prints before the campaign, and that the band workbook
// reads back.
//
// Root <vaccinabili>, children in this order:
//   <Fasce><Fascia Code Desc/>...</Fasce>        the bands of FFascia
//   <Stampato>dd-mm-yyyy</Stampato>              today
//   <Campagna>influenzali 2015</Campagna>        kind word and the start year
//   <MedicoCF/> <MedicoNome/> <MedicoCognome/>   the doctor (FUser)
//   <Vaccinati>n</Vaccinati>                     the patients vaccinated in the
//                                                period (a DataVaccinazione)
//   <DaVaccinare>n</DaVaccinare>                 the others, still to vaccinate
//   <Categoria Nome Code>                        one per run of Cat, ordered
//     <Fascia Nome Value/>                       by Cat, Fascia, CodiceFiscale;
//                                                a Fascia per run of bands
//                                                inside it, with its count
//   <Categoria Nome="Totale" Code="TOT">         always last
//     <Fascia Nome Value/>                       every band of FFascia in
//                                                order, its patients over all
//                                                categories ("0" for none)
// There is no period: the list is of patients, not of vaccinations. A
// patient whose band is none of FFascia's is counted in its category only.
//
// The file is <CodiceFiscale>_Vaccinabili.xml in the installation
// directory, replaced each time, readable by its owner only, declared and
// written as the vaccination summary is (xml_output.h); characters that an
// XML 1.0 document cannot hold are written as blanks.
#ifndef VACCINAZIONI_REPORTS_ELIGIBLE_SUMMARY_H_
#define VACCINAZIONI_REPORTS_ELIGIBLE_SUMMARY_H_

#include <string>

#include "form/window_state.h"

namespace reports {

// <CodiceFiscale>_Vaccinabili.xml, relative to the installation directory.
std::string EligibleXmlName(const TMainWindowState& w);
// <CodiceFiscale>_<KindName>_Vaccinabili.pdf
std::string DefaultEligiblePdfName(const TMainWindowState& w);

// "influenzali " while an influenza radio is on, else "pneumococciche ",
// then the year of edt_Dal.
std::string EligibleCampaign(const TMainWindowState& w);

// The patients the document counts: the first FNumPazienti rows of
// PazientiDS.
int EligibleSummaryRows(const TMainWindowState& w);

// Builds the document from the first FNumPazienti rows of PazientiDS
// ordered by PazientiDSIndex2, saves it in the installation directory
// (made the current directory), sets FFileXml and FFilePdf, selects
// PazientiDSIndex1 again and returns the document text.
//
// A failure shows "eccezione in EstraiFasceVaccinabili\r\n(<reason>)" in a
// plain box and returns "": nothing is saved, FFileXml and FFilePdf keep
// their values and PazientiDS stays ordered by PazientiDSIndex2. `shown`
// (when given) receives the text of the box.
std::string EstraiFasceVaccinabili(TMainWindowState& w, std::string* shown = nullptr);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_ELIGIBLE_SUMMARY_H_
