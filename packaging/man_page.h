// The manual page of the batch mode, written from the text that
// `vaccinazioni --batch --help` prints, so that the page and the help never
// differ: an option added to the help is in the next build's page.
//
// The help is read as this layout, and anything else is refused:
//
//   Uso: SYNOPSIS                      first line
//   paragraph lines                    unindented, a block of their own
//   Heading                            unindented, over indented lines:
//     --option ARG   description       a term, two blanks, its description
//                    continued         deeper than the terms: the description
//     --long-option ARG                a term alone: the description follows
//     subheading:                      a line of the term column ending in ":"
//   Heading ending in ":"              over indented lines: taken literally
//
// Blocks are separated by blank lines. The page has the sections NOME
// (the name line given), SINTASSI (the synopsis) and DESCRIZIONE (every
// block in order, each heading a subsection). Every character outside
// ASCII is written as a groff escape, so the page reads the same whatever
// the reader's encoding.
#ifndef VACCINAZIONI_PACKAGING_MAN_PAGE_H_
#define VACCINAZIONI_PACKAGING_MAN_PAGE_H_

#include <string>

namespace packaging {

struct man_page_header {
  std::string program;    // "vaccinazioni": the page's title and the NOME entry
  std::string version;    // shown in the page's footer
  std::string name_line;  // what the program is, after "vaccinazioni - "
};

// The page in the man(7) macros. Throws std::runtime_error naming the first
// line of the help that fits none of the layout above.
std::string help_to_man_page(const std::string& help, const man_page_header& header);

}  // namespace packaging

#endif  // VACCINAZIONI_PACKAGING_MAN_PAGE_H_
