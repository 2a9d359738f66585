#include "demo/catalogue.h"

#include <stdexcept>

namespace demo {
namespace {

template <class T, class Key>
const T& find_by(const std::vector<T>& items, const std::string& key, Key T::*field,
                 const char* what) {
  for (const auto& item : items) {
    if (item.*field == key)
      return item;
  }
  throw std::out_of_range(std::string(what) + " " + key);
}

RiskCategory category(const std::string& code, const std::string& name, std::string health_code,
                      std::string health_regional, std::string health_name,
                      std::string condition_regional = "") {
  RiskCategory c{
      code, name, std::move(health_code), std::move(health_regional), std::move(health_name), "",
      "",   ""};
  if (!condition_regional.empty()) {
    c.condition_code = code;
    c.condition_regional = std::move(condition_regional);
    c.condition_name = name;
  }
  return c;
}

}  // namespace

const std::vector<Vaccine>& vaccines() {
  using K = Kind;
  static const std::vector<Vaccine> list = {
      {"0005", K::kInfluenza, "INFLUENZA TETRAVALENTE SPLIT", "VAXIGRIP TETRA", "045280017",
       "INFLUENZA"},
      {"IADV", K::kInfluenza, "INFLUENZA ADIUVATO MF59", "FLUAD TETRA", "048195029", "INFLUENZA"},
      {"ISPL", K::kInfluenza, "INFLUENZA SPLIT ALTO DOSAGGIO", "EFLUELDA TETRA", "049012035",
       "INFLUENZA"},
      {"ISUB", K::kInfluenza, "INFLUENZA SUBUNITA'", "INFLUVAC S TETRA", "044719046", "INFLUENZA"},
      {"IVRS", K::kInfluenza, "INFLUENZA VIROSOMALE", "INFLEXAL V", "033751051", "INFLUENZA"},
      {"IDRM", K::kInfluenza, "INFLUENZA INTRADERMICO", "INTANZA 15", "038914063", "INFLUENZA"},
      {"000Q", K::kPneumococcus, "PNEUMOCOCCO CONIUGATO 13-VALENTE", "PREVENAR 13", "039147071",
       "PNEUMOCOCCO"},
      {"001G", K::kPneumococcus, "PNEUMOCOCCO POLISACCARIDICO 23-VALENTE", "PNEUMOVAX 23",
       "028405084", "PNEUMOCOCCO"},
      {"001Q", K::kPneumococcus, "PNEUMOCOCCO CONIUGATO 20-VALENTE", "PREVENAR 20", "050212096",
       "PNEUMOCOCCO"},
      {"000W", K::kPneumococcus, "PNEUMOCOCCO CONIUGATO 15-VALENTE", "VAXNEUVANCE", "049876102",
       "PNEUMOCOCCO"},
      {"0013", K::kMeningococcus, "MENINGOCOCCO C CONIUGATO", "MENJUGATE", "035106118", "MenC"},
      {"MEN4", K::kMeningococcus, "MENINGOCOCCO ACWY CONIUGATO", "NIMENRIX", "041823124",
       "MenACWY"},
      {"001D", K::kMeningococcus, "MENINGOCOCCO ACWY CONIUGATO CRM", "MENVEO", "039804137",
       "MenACWY"},
      {"001E", K::kMeningococcus, "MENINGOCOCCO B RICOMBINANTE 4 COMPONENTI", "BEXSERO",
       "042524143", "MenB"},
      {"001F", K::kMeningococcus, "MENINGOCOCCO B BIVALENTE", "TRUMENBA", "045461150", "MenB"},
      {"0001", K::kTetanus, "TETANO ADSORBITO", "IMOVAX TETANO", "024352166", "T"},
      {"0003", K::kTetanus, "DIFTERITE TETANO ADULTI", "DIFTETALL", "026311172", "dT"},
      {"000K", K::kTetanus, "DIFTERITE TETANO PERTOSSE ACELLULARE", "BOOSTRIX", "034813189",
       "dTpa"},
      {"000S", K::kTetanus, "DIFTERITE TETANO PERTOSSE POLIO", "BOOSTRIX POLIO", "036972194",
       "dTpa-IPV"},
      {"000U", K::kTetanus, "DIFTERITE TETANO POLIO ADULTI", "REVAXIS", "035640207", "dT-IPV"},
      {"CO01", K::kCovid, "COVID-19 MRNA", "COMIRNATY", "049269213", "COVID-19"},
      {"CO02", K::kCovid, "COVID-19 MRNA 100 MCG", "SPIKEVAX", "049283228", "COVID-19"},
      {"CO03", K::kCovid, "COVID-19 VETTORE VIRALE", "VAXZEVRIA", "049314235", "COVID-19"},
      {"CO05", K::kCovid, "COVID-19 PROTEICO ADIUVATO", "NUVAXOVID", "050002241", "COVID-19"},
      {"CO06", K::kCovid, "COVID-19 MRNA BIVALENTE OMICRON BA.4-5", "COMIRNATY ORIGINAL/OMICRON",
       "050096256", "COVID-19"},
      {"CO07", K::kCovid, "COVID-19 MRNA OMICRON XBB.1.5", "COMIRNATY OMICRON XBB.1.5", "050347263",
       "COVID-19"},
      {"CO08", K::kCovid, "COVID-19 MRNA JN.1", "COMIRNATY JN.1", "050518279", "COVID-19"},
      {"AHZ0", K::kZoster, "HERPES ZOSTER RICOMBINANTE ADIUVATO", "SHINGRIX", "046327282",
       "ANTI H.ZOSTER"},
      {"0008", K::kOther, "EPATITE B", "ENGERIX B", "026742295", "HBV"},
      {"0009", K::kOther, "EPATITE A", "HAVRIX", "028731306", "HAV"},
      {"000H", K::kOther, "PAPILLOMAVIRUS 9-VALENTE", "GARDASIL 9", "044276314", "HPV"},
      {"0014", K::kOther, "MORBILLO PAROTITE ROSOLIA", "PRIORIX", "027815321", "MPR"},
      {"0016", K::kOther, "TIFO POLISACCARIDICO", "TYPHIM VI", "029263337", "TIFO"},
      {"001R", K::kOther, "FEBBRE GIALLA", "STAMARIL", "025463342", "FEBBRE GIALLA"}};
  return list;
}

const Vaccine& vaccine(const std::string& code) {
  return find_by(vaccines(), code, &Vaccine::code, "vaccine");
}

const std::vector<RiskCategory>& risk_categories() {
  static const std::string kPathology =
      "Soggetti di età compresa tra 6 mesi e 59 anni affetti da patologie che aumentano il "
      "rischio di complicanze";
  static const std::vector<RiskCategory> list = {
      category("A01", "Soggetti di età pari o superiore a 60 anni", "01", "ANZ",
               "Soggetti di età pari o superiore a 60 anni"),
      category("A02", "Soggetti con patologie croniche che aumentano il rischio di complicanze",
               "02", "RIS", kPathology, "2"),
      category(
          "A03", "Familiari e contatti di soggetti ad alto rischio", "06", "FAM",
          "Familiari e contatti, adulti e bambini, di soggetti ad alto rischio di complicanze"),
      category("A04", "Ricoverati presso strutture per lungodegenti", "05", "LUN",
               "Individui di qualunque età ricoverati presso strutture per lungodegenti"),
      category("A05", "Addetti a servizi pubblici di primario interesse collettivo", "08", "SPU",
               "Soggetti addetti a servizi pubblici di primario interesse collettivo"),
      category("A06", "Bambini e adulti con malattie croniche", "02", "RIS", kPathology, "2"),
      category("A07", "Bambini e adolescenti in trattamento con acido acetilsalicilico", "03",
               "ASA",
               "Bambini e adolescenti in trattamento a lungo termine con acido acetilsalicilico"),
      category("A08", "Soggetti con epatopatie croniche", "02", "RIS", kPathology, "2L"),
      category("A09", "Medici e personale sanitario di assistenza", "07", "SAN",
               "Medici e personale sanitario di assistenza in strutture che erogano prestazioni"),
      category("A10", "Forze di polizia e vigili del fuoco", "08", "SPU",
               "Soggetti addetti a servizi pubblici di primario interesse collettivo"),
      category("A11", "Donne in gravidanza e nel periodo postpartum", "04", "GRA",
               "Donne che all'inizio della stagione epidemica si trovano in gravidanza"),
      category("A12", "Personale a contatto con animali", "09", "ANI",
               "Personale che per motivi di lavoro è a contatto con animali"),
      category("A13", "Donatori di sangue", "10", "DON", "Donatori di sangue"),
      category("A14", "Personale scolastico", "11", "SCU", "Personale docente e non docente"),
      category("A15", "Soggetti in attesa di trapianto", "02", "RIS", kPathology, "2T"),
      category("A16", "Soggetti conviventi con immunodepressi", "06", "FAM",
               "Familiari e contatti di soggetti immunodepressi"),
      category("A17", "Soggetti istituzionalizzati", "05", "LUN",
               "Soggetti ospiti di comunità o strutture residenziali"),
      category("A18", "Viaggiatori internazionali", "12", "ALT", "Altre categorie"),
      category("A19", "Lavoratori esposti a rischio professionale", "12", "ALT", "Altre categorie"),
      category("A20", "Malattie croniche a carico dell'apparato respiratorio", "02", "RIS",
               kPathology, "2A"),
      category("A21", "Malattie dell'apparato cardio-circolatorio", "02", "RIS", kPathology, "2B"),
      category("A22", "Diabete mellito e altre malattie metaboliche", "02", "RIS", kPathology,
               "2C"),
      category("A23", "Insufficienza renale o surrenale cronica", "02", "RIS", kPathology, "2D"),
      category("A24", "Tumori e in corso di trattamento chemioterapico", "02", "RIS", kPathology,
               "2E"),
      category("A25",
               "Malattie congenite o acquisite che comportino carente produzione di anticorpi",
               "02", "RIS", kPathology, "2F"),
      category("A26", "Malattie infiammatorie croniche e sindromi da malassorbimento intestinali",
               "02", "RIS", kPathology, "2G"),
      category("A27", "Patologie per cui sono programmati importanti interventi chirurgici", "02",
               "RIS", kPathology, "2H"),
      category("A28",
               "Patologie con aumentato rischio di aspirazione delle secrezioni respiratorie", "02",
               "RIS", kPathology, "2I"),
      category("A29", "Epatopatie croniche", "02", "RIS", kPathology, "2L")};
  return list;
}

const RiskCategory& risk_category(const std::string& code) {
  return find_by(risk_categories(), code, &RiskCategory::code, "risk category");
}

const std::vector<Condition>& conditions() {
  static const std::vector<Condition> list = {
      // Conditions that the eligibility rules know by their ICD9 code.
      {"250.00", "Diabete mellito tipo II senza complicanze", "M013", "A22", true, ' ', 0.01, 0.07,
       0.17},
      {"493.90", "Asma bronchiale", "M007", "A20", true, ' ', 0.05, 0.04, 0.04},
      {"428.0", "Insufficienza cardiaca congestizia", "M021", "A21", true, ' ', 0.0, 0.008, 0.06},
      {"427.31", "Fibrillazione atriale", "", "A21", true, ' ', 0.001, 0.015, 0.08},
      {"414.01", "Cardiopatia ischemica cronica", "", "A21", true, ' ', 0.001, 0.03, 0.09},
      {"585.3", "Malattia renale cronica, stadio III", "M023", "A23", true, ' ', 0.001, 0.01, 0.06},
      {"403.90", "Nefropatia ipertensiva", "M031", "A23", true, ' ', 0.0, 0.005, 0.02},
      {"571.5", "Cirrosi epatica senza menzione di alcol", "M008", "A29", true, ' ', 0.0, 0.004,
       0.008},
      {"070.54", "Epatite C cronica", "M016", "A29", true, ' ', 0.002, 0.005, 0.004},
      {"042", "Malattia da virus dell'immunodeficienza umana (HIV)", "M020", "A25", true, ' ',
       0.002, 0.002, 0.0005},
      {"555.9", "Malattia di Crohn", "M009", "A26", true, ' ', 0.003, 0.002, 0.001},
      {"556.9", "Rettocolite ulcerosa", "M009", "A26", true, ' ', 0.003, 0.003, 0.002},
      {"277.00", "Fibrosi cistica", "M018", "A20", true, ' ', 0.0005, 0.0, 0.0},
      {"V42.0", "Rene sostituito da trapianto", "M052", "A23", true, ' ', 0.0005, 0.001, 0.0005},
      {"518.81", "Insufficienza respiratoria acuta", "", "A20", false, ' ', 0.0, 0.002, 0.01},
      // Conditions that make a risk only through their exemption, or none at all.
      {"174.9", "Tumore maligno della mammella", "M048", "A24", true, 'F', 0.003, 0.015, 0.02},
      {"185", "Tumore maligno della prostata", "M048", "A24", true, 'M', 0.0, 0.005, 0.03},
      {"496", "Broncopneumopatia cronica ostruttiva", "M024", "A20", true, ' ', 0.001, 0.02, 0.08},
      {"345.90", "Epilessia", "M017", "", true, ' ', 0.005, 0.005, 0.005},
      {"401.9", "Ipertensione essenziale", "M031", "", true, ' ', 0.03, 0.25, 0.55},
      {"272.4", "Iperlipidemia", "", "", true, ' ', 0.02, 0.2, 0.35},
      {"244.9", "Ipotiroidismo", "", "", true, ' ', 0.03, 0.06, 0.08},
      {"278.00", "Obesità", "", "A22", true, ' ', 0.05, 0.1, 0.1},
      {"530.81", "Malattia da reflusso gastroesofageo", "", "", true, ' ', 0.05, 0.08, 0.1},
      {"715.90", "Artrosi", "", "", true, ' ', 0.01, 0.15, 0.4},
      {"600.00", "Ipertrofia prostatica benigna", "", "", true, 'M', 0.0, 0.1, 0.35},
      {"733.00", "Osteoporosi", "", "", true, 'F', 0.0, 0.05, 0.25},
      {"311", "Disturbo depressivo", "", "", true, ' ', 0.04, 0.05, 0.06},
      {"300.00", "Stato d'ansia", "", "", false, ' ', 0.05, 0.04, 0.03},
      {"477.9", "Rinite allergica", "", "", true, ' ', 0.1, 0.05, 0.02},
      {"724.2", "Lombalgia", "", "", false, ' ', 0.08, 0.1, 0.1},
      {"465.9", "Infezione acuta delle vie respiratorie superiori", "", "", false, ' ', 0.15, 0.1,
       0.1},
      {"466.0", "Bronchite acuta", "", "", false, ' ', 0.05, 0.05, 0.1},
      {"599.0", "Infezione delle vie urinarie", "", "", false, ' ', 0.05, 0.05, 0.1}};
  return list;
}

const Condition& condition(const std::string& icd9) {
  return find_by(conditions(), icd9, &Condition::icd9, "condition");
}

const std::vector<std::string>& other_exemptions() {
  static const std::vector<std::string> list = {"E01", "E02", "E04", "C01", "C03", "L03"};
  return list;
}

const std::vector<Occupation>& occupations() {
  static const std::vector<Occupation> list = {{"[01] Agricoltore", 4},
                                               {"[03] Impiegato", 22},
                                               {"[05] Operaio", 18},
                                               {"[07] Commerciante", 8},
                                               {"[09] Libero professionista", 7},
                                               {"[10] Artigiano", 6},
                                               {"[11] Dirigente", 2},
                                               {kTeacher, 6},
                                               {kHealthWorker, 3},
                                               {"[15] Casalinga", 8},
                                               {kMilitary, 2},
                                               {"[19] Disoccupato", 7}};
  return list;
}

const std::vector<std::string>& refusal_codes() {
  static const std::vector<std::string> list = {
      "01 Non ritiene utile la vaccinazione", "02 Timore di eventi avversi",
      "03 Vaccinato presso altra struttura", "04 Controindicazione temporanea",
      "05 Rinvio su richiesta del paziente"};
  return list;
}

}  // namespace demo
