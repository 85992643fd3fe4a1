#include "driver/tarnwick.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error.h"
#include "driver/fast_out.h"
#include "driver/verbose.h"
#include "parser/js_parser.h"
#include "passes/cpstrans.h"
#include "passes/finalize.h"
#include "passes/optim_admin.h"
#include "passes/trampoline.h"
#include "passes/trampoline_plan.h"
#include "passes/vardecl.h"
#include "printer/js_out.h"

namespace tarnwick {

namespace {

constexpr const char* kWho = "tarnwick-compile-file";

// A stage's dump: an empty line, the title and a rule of 34 "=" (the
// line break after the rule is verbose's own), then the whole tree.
void dump(std::string_view title, Value tree) {
  std::string header = "\n";
  header += title;
  header += '\n';
  header.append(34, '=');
  verbose(make_string(header));
  verbose(tree);
}

}  // namespace

Value reject_pragma() { raise("parse", "An error occured in parsing process", Value::False()); }

namespace {

// The parse and the passes that both ways of compiling share.
Value compile_to_cps(Value input) {
  if (!input.is_input_port()) type_error(kWho, "input-port", input);
  Value tree = parse(input.as_input_port(), PragmaSource(reject_pragma));
  dump("**Original Parsing Tree**:", tree);
  tree = var_decl_normal_form_x(tree);
  dump("**Normal Form Tree**:", tree);
  cps_transform_x(tree);
  dump("**CPS-transformed Tree**:", tree);
  optim_administrative_x(tree);
  dump("**Optimized (administrative steps) Tree**:", tree);
  return tree;
}

// The rest of the staged compile: the trampoline and finalisation over the
// whole tree, then the printer.
void staged_rest(Value tree, Value output) {
  trampoline_x(tree);
  dump("**Trampoline-enabled Tree**:", tree);
  finalize_x(tree);
  if (!output.is_output_port()) type_error(kWho, "output-port", output);
  if (!tree.is_node()) type_error(kWho, "Node", tree);
  js_out(tree.as_node(), output.as_output_port(), true, 3);
}

bool staged_forced() {
  const char* v = std::getenv("TARNWICK_STAGED");
  return v != nullptr && *v != '\0';
}

}  // namespace

Value tarnwick_compile_file_staged(Value input, Value output, Value var_list) {
  (void)var_list;
  staged_rest(compile_to_cps(input), output);
  return Value::Unspec();
}

Value tarnwick_compile_file(Value input, Value output, Value var_list) {
  if (verbose_p() || staged_forced()) return tarnwick_compile_file_staged(input, output, var_list);
  Value tree = compile_to_cps(input);
  TrampolinePlan plan;
  Node* planned = tree.is_node() ? plan_trampoline(tree.as_node(), plan) : nullptr;
  if (planned == nullptr) {
    staged_rest(tree, output);
    return Value::Unspec();
  }
  if (!output.is_output_port()) type_error(kWho, "output-port", output);
  js_out_planned(tree.as_node(), plan, output.as_output_port());
  return Value::Unspec();
}

}  // namespace tarnwick
