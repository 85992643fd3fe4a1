// The js-pp command:  js-pp [-i FILE] [-o FILE] [--pretty] [--indent N]
//
// Parses FILE (else the standard input; "-" is the standard input) and
// prints it back, compressed unless --pretty (width 3 unless --indent N),
// to the -o file (else the standard output; "-" is the standard output),
// only once everything has succeeded (see driver/command.h).  A pragma (a
// NUL character in the input) is printed back as itself.
#pragma once

#include <string_view>
#include <vector>

#include "core/port.h"

namespace tarnwick {

// Runs the command on `args` (the arguments after the program's name).
// On an error one line goes to `std_err` ("js-pp: " first, then the
// place "FILE:LINE:COL: " when the error has a location, then procedure,
// message and object) and the result is kUsageStatus for a mistake on the
// command line (an unknown argument, a missing or bad value),
// kFailureStatus for any other; otherwise 0.
int js_pp_command(const std::vector<std::string_view>& args, OutputPort* std_out, OutputPort* std_err);

}  // namespace tarnwick
