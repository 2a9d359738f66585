// The manual page written from a help text: each part of the help's layout,
// the characters groff would otherwise read as requests or escapes, and the
// layouts it refuses rather than guess.
#include "packaging/man_page.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The name is upper-cased in .TH, the version follows the name, and the third field becomes the
// text after "\-" under NOME.
const packaging::man_page_header kHeader{"prog", "2.3.4", "fa qualcosa"};

// The page after DESCRIZIONE for a help whose first line is the synopsis.
std::string Description(const std::string& body) {
  // The synopsis names prog to match kHeader; the returned text is everything after the
  // DESCRIZIONE heading.
  const std::string page = packaging::help_to_man_page("Uso: prog --x\n\n" + body, kHeader);
  const std::string mark = ".SH DESCRIZIONE\n";
  return page.substr(page.find(mark) + mark.size());
}

TEST(ManPageTest, HeaderNamesTheProgramItsVersionAndSynopsis) {
  // Expected: program name and options in bold, upper-case arguments in italic, each "-" escaped
  // as "\-", and the bracketed text left plain.
  EXPECT_EQ(packaging::help_to_man_page("Uso: prog --batch --comando COMANDO [opzioni] FILE...\n",
                                        kHeader),
            ".TH PROG 1 \"\" \"prog 2.3.4\" \"Comandi generali\"\n"
            ".nh\n"
            ".SH NOME\n"
            "prog \\- fa qualcosa\n"
            ".SH SINTASSI\n"
            "\\fBprog\\fR \\fB\\-\\-batch\\fR \\fB\\-\\-comando\\fR \\fICOMANDO\\fR [opzioni] "
            "\\fIFILE...\\fR\n"
            ".SH DESCRIZIONE\n");
}

struct LayoutCase {
  const char* what;
  const char* help;
  const char* page;
};

// Each help body with the exact text expected after DESCRIZIONE; in the colon heading case the
// lines indented 2 and 4 lose their shared indent, giving "printf" and "  \-\-batch", and each
// backslash becomes "\e".
const LayoutCase kLayouts[] = {
    {"a paragraph", "Esegue i comandi\ndella finestra.\n",
     ".PP\nEsegue i comandi\ndella finestra.\n"},
    {"a heading over options, a term alone, a subheading",
     "Accesso\n"
     "  --utente NOME     l'utente\n"
     "                    di Zorvane\n"
     "  dopo estrai:\n"
     "  --riepilogo-vaccinabili FILE\n"
     "                    il PDF\n",
     ".SS\nAccesso\n"
     ".TP\n\\fB\\-\\-utente\\fR \\fINOME\\fR\nl'utente\ndi Zorvane\n"
     ".PP\n\\fIdopo estrai:\\fR\n"
     ".TP\n\\fB\\-\\-riepilogo\\-vaccinabili\\fR \\fIFILE\\fR\nil PDF\n"},
    {"a short and a long option, exit statuses",
     "  -h, --help   questo aiuto\n\nStato di uscita\n  0  tutti scritti\n",
     ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nquesto aiuto\n"
     ".SS\nStato di uscita\n.TP\n\\fB0\\fR\ntutti scritti\n"},
    {"a heading ending in a colon keeps its lines as they are",
     "Esempio:\n  printf 'x\\n' | prog \\\n    --batch\n",
     ".SS\nEsempio:\n.PP\n.RS 4\n.nf\nprintf 'x\\en' | prog \\e\n  \\-\\-batch\n.fi\n.RE\n"},
    {"a line that would be a request", "'quoted' at the start\n. a dot\n",
     ".PP\n\\&'quoted' at the start\n\\&. a dot\n"},
    {"characters outside ASCII", "è già più €\n",
     ".PP\n\\[u00E8] gi\\[u00E0] pi\\[u00F9] \\[u20AC]\n"},
    {"blanks around and between blocks", "\n\nUno\n   \n\nDue  \n", ".PP\nUno\n.PP\nDue\n"},
};

TEST(ManPageTest, EachPartOfTheLayoutBecomesItsMacros) {
  for (const LayoutCase& layout : kLayouts) {
    SCOPED_TRACE(layout.what);
    EXPECT_EQ(Description(layout.help), layout.page);
  }
}

struct RefusedCase {
  const char* what;
  const char* help;
  const char* named;  // the line the refusal names
};

// named is a part the error message must contain; for the bytes that are not UTF-8 only the valid
// prefix "perch" is looked for.
const RefusedCase kRefused[] = {
    {"no synopsis", "Esegue i comandi\n", "Esegue i comandi"},
    {"a synopsis of another program", "Uso: altro --x\n", "Uso: altro --x"},
    {"a description with no term", "Uso: prog\n\n          segue\n", "segue"},
    {"a heading of two lines", "Uso: prog\n\nUno\nDue\n  --x  y\n", "Due"},
    {"text after the options", "Uso: prog\n\nUno\n  --x  y\nDue\n", "Due"},
    {"a tab", "Uso: prog\n\n  --x\ty\n", "--x\ty"},
    {"bytes that are not UTF-8", "Uso: prog\n\nperch\xe9\n", "perch"},
};

TEST(ManPageTest, LayoutsItCannotReadAreRefusedNamingTheLine) {
  for (const RefusedCase& refused : kRefused) {
    SCOPED_TRACE(refused.what);
    try {
      packaging::help_to_man_page(refused.help, kHeader);
      // Reached only if nothing was thrown; a throw other than runtime_error leaves the loop and
      // fails the test.
      ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(refused.named), std::string::npos) << error.what();
    }
  }
}

}  // namespace
