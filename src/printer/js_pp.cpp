/*
 * Parses JavaScript from an input port into a tree, then prints that tree to an output port. The
 * checked entry tests its argument types first, then unwraps the values and passes them to the
 * plain one.
 */
#include "printer/js_pp.h"

#include "core/error.h"
#include "printer/js_out.h"

namespace tarnwick {

void js_pp(InputPort* in, OutputPort* out, const PragmaSource& next_pragma, bool compress, long width) {
  Program* tree = parse(in, next_pragma);
  js_out(tree, out, compress, width);
}

void checked_js_pp(Value in, Value out, Value next_pragma, Value compress, Value width) {
  if (!width.is_int()) type_error("_js-pp", "bint", width);
  if (!next_pragma.is_procedure()) type_error("_js-pp", "procedure", next_pragma);
  if (!out.is_output_port()) type_error("_js-pp", "output-port", out);
  if (!in.is_input_port()) type_error("_js-pp", "input-port", in);
  js_pp(in.as_input_port(), out.as_output_port(), PragmaSource(next_pragma), compress.truthy(), width.as_int());
}

}  // namespace tarnwick
