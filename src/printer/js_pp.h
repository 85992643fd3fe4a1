// js-pp: parse a JavaScript program and print it back, with no pass in
// between: to reformat a program (pretty layout), squeeze it onto one
// line (compressed layout), or check the printer against the parser.
#pragma once

#include "core/port.h"
#include "core/value.h"
#include "parser/js_parser.h"

namespace tarnwick {

// Parses `in` (asking `next_pragma` for the text of each pragma) and
// prints the tree to `out`.  A syntax error stops it before anything is
// written; a printer error part way.  Neither port is closed.
void js_pp(InputPort* in, OutputPort* out, const PragmaSource& next_pragma, bool compress = false,
           long indent_width = 3);

// The utility as a procedure value would see it.  Tested first, in this
// order: `indent_width` an integer, `next_pragma` a procedure, `out` an
// output port, `in` an input port (type errors naming "_js-pp").
// `compress` counts as true for any value but false.
void checked_js_pp(Value in, Value out, Value next_pragma, Value compress, Value indent_width);

}  // namespace tarnwick
