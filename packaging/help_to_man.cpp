// help-to-man: writes the manual page of the batch mode from the help text
// on standard input (man_page.h) to standard output.
//
//   vaccinazioni --batch --help | help-to-man PROGRAM VERSION NAME-LINE
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

#include "packaging/man_page.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: help-to-man PROGRAM VERSION NAME-LINE < help.txt > page.1\n";
    return 2;
  }
  const std::string help(std::istreambuf_iterator<char>(std::cin), {});
  try {
    std::cout << packaging::help_to_man_page(help, {argv[1], argv[2], argv[3]});
  } catch (const std::exception& error) {
    std::cerr << "help-to-man: " << error.what() << '\n';
    return 1;
  }
  return std::cout.flush() ? 0 : 1;
}
