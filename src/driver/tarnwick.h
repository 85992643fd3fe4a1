// The compile pipeline: one program from an input port to an output port.
// Parse, the five passes in their fixed order, the printer; with the
// setting `verbose` on, the tree is dumped to the error stream after the
// parse and after every pass but finalisation.  Nothing is caught here.
#pragma once

#include "core/value.h"

namespace tarnwick {

// The pragma source of the compile: raises ("parse" "An error occured in
// parsing process" #f) for the first pragma, so a pragma fails the parse.
[[noreturn]] Value reject_pragma();

// Compiles `input` (an input port, else a type error "input-port") into
// `output`, compressed, on one line, with no line break at its end.
// `output` must be an output port and the final tree a Node (type errors
// "output-port" and "Node", tested only after every pass has run); both
// errors name "tarnwick-compile-file".  `var_list` (the -a pairs) is not
// used.  Neither port is flushed or closed.
//
// Without `verbose`, the trampoline's tree is never made: the optimised
// tree is planned and its trampoline tests printed as they are met
// (driver/fast_out.h), with the same output and the same errors; the
// environment variable TARNWICK_STAGED, set and not empty, forces the
// staged way, which tarnwick_compile_file_staged always takes.
Value tarnwick_compile_file(Value input, Value output, Value var_list);
Value tarnwick_compile_file_staged(Value input, Value output, Value var_list);

}  // namespace tarnwick
