// The compiler's command:  tarnwick [-v] [-i FILE] [-o FILE] [-a VARL VART]...
//
// Reads a JavaScript program (the -i file, else the standard input; "-" is
// the standard input), compiles it and writes the result on one line (the
// -o file, else the standard output; "-" is the standard output), only
// once the whole compile has succeeded (see driver/command.h).  With -v
// every stage's tree is dumped to the error stream.  The options are read
// from left to right: the help, --version and an unknown argument end the
// run where they stand; a later -i or -o replaces an earlier one.
#pragma once

#include <string_view>
#include <vector>

#include "core/port.h"

namespace tarnwick {

// Runs the command on `args` (the arguments after the program's name) and
// returns the exit status: 0 on success and for the help and --version,
// kUsageStatus for a mistake on the command line, kFailureStatus for
// every other failure, after one line on `std_err`:
//   tarnwick: FILE:LINE:COL: procedure: message object
// Every run starts from the default settings and no files; the start-up
// (driver/startup.h) must have run before the first.
int tarnwick_command(const std::vector<std::string_view>& args, OutputPort* std_out, OutputPort* std_err);

}  // namespace tarnwick
