/*
 * Holds the fixed name pools the demo generator picks from: first names by sex for older and
 * younger generations, Italian surnames, foreign origins with their own name lists, streets and
 * mail domains. Each pool is a function-local static built on first call and returned by const
 * reference. Callers therefore share one copy that lives until the program ends, and they draw
 * from it with their own Random stream.
 */
#include "demo/names.h"

namespace demo {

// Any sex other than 'F', including a lowercase 'f', gets the male list. Each of the two lists
// holds 28 names.
const std::vector<std::string>& older_first_names(char sex) {
  static const std::vector<std::string> male = {
      "Giuseppe", "Antonio",  "Giovanni",  "Domenico", "Nicola",   "Francesco", "Luigi",
      "Vincenzo", "Pasquale", "Mario",     "Camillo",  "Gabriele", "Carmine",   "Angelo",
      "Raffaele", "Pietro",   "Salvatore", "Franco",   "Bruno",    "Sergio",    "Gino",
      "Donato",   "Ercole",   "Panfilo",   "Silvio",   "Tommaso",  "Nicolò",    "Rocco"};
  // first_name may prefix "Maria " to a name drawn from here for women born before 1970, and skips
  // that when the name already is "Maria".
  static const std::vector<std::string> female = {
      "Maria",    "Anna",       "Rosa",    "Giuseppina", "Concetta",   "Filomena",  "Assunta",
      "Lucia",    "Antonietta", "Carmela", "Teresa",     "Angela",     "Elena",     "Franca",
      "Lina",     "Iolanda",    "Ida",     "Gemma",      "Annunziata", "Nicolina",  "Adele",
      "Domenica", "Bruna",      "Liliana", "Graziella",  "Rita",       "Maddalena", "Pierina"};
  // The selection happens after both statics exist, so the first call builds both lists whichever
  // sex is asked for.
  return sex == 'F' ? female : male;
}

// Same rule as older_first_names: 'F' picks the female list and anything else picks the male one,
// 28 names each. first_name draws from here with chance 0.15 for births before 1960, 0.5 for 1960
// to 1979 and 0.88 from 1980.
const std::vector<std::string>& younger_first_names(char sex) {
  static const std::vector<std::string> male = {
      "Alessandro", "Francesco", "Lorenzo",  "Matteo",   "Andrea",   "Marco",    "Luca",
      "Davide",     "Simone",    "Federico", "Riccardo", "Gabriele", "Stefano",  "Fabio",
      "Daniele",    "Emanuele",  "Giacomo",  "Filippo",  "Tommaso",  "Leonardo", "Mattia",
      "Paolo",      "Roberto",   "Massimo",  "Alessio",  "Michele",  "Cristian", "Niccolò"};
  static const std::vector<std::string> female = {
      "Giulia",  "Sofia",    "Aurora",    "Martina", "Chiara", "Francesca", "Sara",
      "Alessia", "Federica", "Valentina", "Elisa",   "Silvia", "Laura",     "Giorgia",
      "Alice",   "Beatrice", "Emma",      "Noemi",   "Ilaria", "Roberta",   "Paola",
      "Simona",  "Barbara",  "Monica",    "Daniela", "Irene",  "Marta",     "Ludovica"};
  // The returned reference points at a static, so it stays valid after the call and can be kept by
  // the caller.
  return sex == 'F' ? female : male;
}

// 132 surnames, several with spaces or apostrophes. lower_ascii drops those characters when
// building emails, so "Di Battista" becomes "dibattista" and "D'Angelo" becomes "dangelo".
const std::vector<std::string>& surnames() {
  static const std::vector<std::string> names = {
      "Rossi",       "Russo",        "Ferrari",     "Esposito",   "Bianchi",      "Romano",
      "Colombo",     "Ricci",        "Marino",      "Greco",      "Bruno",        "Gallo",
      "Conti",       "De Luca",      "Mancini",     "Costa",      "Giordano",     "Rizzo",
      "Lombardi",    "Moretti",      "Barbieri",    "Fontana",    "Santoro",      "Mariani",
      "Rinaldi",     "Caruso",       "Ferrara",     "Martini",    "Leone",        "Longo",
      "Gentile",     "Martinelli",   "Vitale",      "Serra",      "Coppola",      "De Santis",
      "D'Angelo",    "Marchetti",    "Parisi",      "Conte",      "Ferri",        "Marini",
      "Grasso",      "Valentini",    "De Angelis",  "Pellegrini", "Palumbo",      "Farina",
      "Monti",       "Morelli",      "Amato",       "Silvestri",  "Mazza",        "Testa",
      "Carbone",     "Giuliani",     "Benedetti",   "Barone",     "Caputo",       "Guerra",
      "Palmieri",    "Bernardi",     "Fiore",       "De Rosa",    "Ferretti",     "Basile",
      "Donati",      "Battaglia",    "Neri",        "Costantini", "Orlando",      "D'Amico",
      "Di Battista", "Di Giovanni",  "Di Marco",    "Di Pietro",  "Di Lorenzo",   "Di Nicola",
      "Di Carlo",    "Di Francesco", "Di Donato",   "Di Matteo",  "Di Renzo",     "Di Biase",
      "Di Paolo",    "Di Felice",    "Di Gregorio", "Di Stefano", "D'Alessandro", "D'Orazio",
      "D'Ascenzo",   "D'Amario",     "D'Antonio",   "D'Ercole",   "D'Intino",     "D'Onofrio",
      "De Cesare",   "Del Re",       "Del Grosso",  "Ciccone",    "Ciccarelli",   "Di Cintio",
      "Di Sabatino", "Marchesani",   "Mancinelli",  "Ranieri",    "Scarpone",     "Mastrangelo",
      "Tiberio",     "Iezzi",        "Iannucci",    "Pace",       "Rapino",       "Pomilio",
      "Di Tommaso",  "Di Michele",   "Di Febo",     "Cipollone",  "Giancaterino", "Castagna",
      "Di Virgilio", "Tarquini",     "Di Cola",     "Mammarella", "Paolini",      "Di Iorio",
      "Sciarra",     "Di Zio",       "Pantalone",   "Di Lello",   "Ruscitti",     "Santilli"};
  // The same static vector is returned on every call, so callers must not expect a copy they could
  // alter.
  return names;
}

// Each origin pairs a cadastral code starting with "Z" with its own surnames and first names.
// make_patients uses that code as the birthplace of a foreign-born patient, and picks the male or
// female list by sex. For that reason every list here is non-empty.
const std::vector<ForeignOrigin>& foreign_origins() {
  // Five origins with lists of different lengths. A pick is uniform within a list, so the origin
  // with fewer names repeats each name more often.
  static const std::vector<ForeignOrigin> origins = {
      {"Z129",
       {"Popescu", "Ionescu", "Dumitru", "Stan"},
       {"Andrei", "Mihai", "Ionut"},
       {"Elena", "Ioana", "Mihaela"}},
      {"Z100",
       {"Hoxha", "Shehu", "Kola", "Gjoka"},
       {"Arben", "Ermal", "Besnik"},
       {"Elona", "Blerina", "Anila"}},
      {"Z330",
       {"El Amrani", "Benali", "Ouahbi"},
       {"Mohamed", "Youssef", "Rachid"},
       {"Fatima", "Khadija", "Samira"}},
      {"Z138",
       {"Kovalenko", "Shevchenko", "Bondarenko"},
       {"Oleksandr", "Taras"},
       {"Olena", "Natalia", "Iryna"}},
      {"Z600", {"Di Giacomo", "Fernandez", "Gonzalez"}, {"Juan", "Martin"}, {"Lucia", "Sofia"}}};
  // Returned by reference like the other pools; the ForeignOrigin values are built once on first
  // call.
  return origins;
}

// 40 street names without house numbers; make_patients appends a house number separately. Some
// names already contain digits, such as "Strada Provinciale 81".
const std::vector<std::string>& streets() {
  static const std::vector<std::string> names = {"Via Roma",
                                                 "Corso Vittorio Emanuele II",
                                                 "Via Garibaldi",
                                                 "Piazza Garibaldi",
                                                 "Via Mazzini",
                                                 "Viale della Repubblica",
                                                 "Via Nazionale",
                                                 "Via Dante Alighieri",
                                                 "Via Gabriele D'Annunzio",
                                                 "Viale Marconi",
                                                 "Via dei Peligni",
                                                 "Via Silvio Spaventa",
                                                 "Via Benedetto Croce",
                                                 "Via Ovidio",
                                                 "Via Tiburtina Valeria",
                                                 "Contrada Colle Marino",
                                                 "Contrada Santa Lucia",
                                                 "Via del Lavoro",
                                                 "Via Aldo Moro",
                                                 "Via Martiri della Libertà",
                                                 "Largo San Francesco",
                                                 "Via Piave",
                                                 "Via XX Settembre",
                                                 "Via IV Novembre",
                                                 "Via Giacomo Matteotti",
                                                 "Via Vestina",
                                                 "Via Adriatica",
                                                 "Via della Stazione",
                                                 "Via San Rocco",
                                                 "Piazza del Municipio",
                                                 "Via Gran Sasso",
                                                 "Via Maiella",
                                                 "Via Fonte Vecchia",
                                                 "Via Nicola Fabrizi",
                                                 "Via Trento",
                                                 "Via Trieste",
                                                 "Strada Provinciale 81",
                                                 "Via Duca degli Abruzzi",
                                                 "Via Ugo Foscolo",
                                                 "Via Salvo d'Acquisto"};
  // The list order has no meaning for the generator, which draws uniformly from it.
  return names;
}

// Eight domains that email() appends after "@"; the pick is uniform, so each domain has a
// one-in-eight chance.
const std::vector<std::string>& mail_domains() {
  static const std::vector<std::string> domains = {"gmail.com",  "libero.it",  "virgilio.it",
                                                   "alice.it",   "hotmail.it", "yahoo.it",
                                                   "tiscali.it", "outlook.it"};
  return domains;
}

}  // namespace demo
