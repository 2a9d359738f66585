// The entry of the batch mode, `vaccinazioni --batch ...`: the same
// commands as the window's buttons, for scheduled exports, with no window
// and no display. The program's main dispatches here before any Qt object
// exists.
#ifndef VACCINAZIONI_BATCH_BATCH_MAIN_H_
#define VACCINAZIONI_BATCH_BATCH_MAIN_H_

namespace batch {

// True when "--batch" is one of the arguments.
bool IsBatchCommandLine(int argc, char** argv);

// Reads the command line, then the password, and runs; returns the exit
// status (batch_options.h). The help goes to standard output; refusals,
// message boxes and progress to standard error; the names of the files
// written to standard output.
int Main(int argc, char** argv);

}  // namespace batch

#endif  // VACCINAZIONI_BATCH_BATCH_MAIN_H_
