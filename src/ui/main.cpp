// vaccinazioni: the desktop program. It takes no arguments of its own; the
// host installation comes from the registry file.
#include "ui/program.h"

int main(int argc, char** argv) {
  return ui::RunProgram(argc, argv);
}
