// vaccinazioni: the desktop program. Its only option is --batch, the same
// commands without a window (src/batch), chosen before any Qt object
// exists: a scheduled job has no display. Otherwise the host installation
// comes from the registry file and the window takes it from there.
#include "batch/batch_main.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  if (batch::IsBatchCommandLine(argc, argv))
    return batch::Main(argc, argv);
  return ui::RunProgram(argc, argv);
}
