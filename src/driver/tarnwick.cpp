#include "driver/tarnwick.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error.h"
#include "driver/fast_out.h"
#include "driver/parts.h"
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

constexpr Stage kStages[] = {
    {"nf", "**Normal Form Tree**:", var_decl_normal_form_x},
    {"cps", "**CPS-transformed Tree**:", cps_transform_x},
    {"admin", "**Optimized (administrative steps) Tree**:", optim_administrative_x},
    {"tramp", "**Trampoline-enabled Tree**:", trampoline_x},
    {"final", nullptr, finalize_x},
};

}  // namespace

const char* const kParseTitle = "**Original Parsing Tree**:";

std::span<const Stage> pipeline_stages() { return kStages; }

Value reject_pragma() { raise("parse", "An error occured in parsing process", Value::False()); }

namespace {

Value parse_input(Value input) {
  if (!input.is_input_port()) type_error(kWho, "input-port", input);
  Value tree = parse(input.as_input_port(), PragmaSource(reject_pragma));
  dump(kParseTitle, tree);
  return tree;
}

// The stages from the one named `from` (the first for null) to the one
// before `until` (the last for null), each with its dump.
Value run_stages(Value tree, const char* from, const char* until) {
  bool on = from == nullptr;
  for (const Stage& stage : kStages) {
    if (from != nullptr && std::string_view(stage.name) == from) on = true;
    if (until != nullptr && std::string_view(stage.name) == until) break;
    if (!on) continue;
    tree = stage.run(tree);
    if (stage.title != nullptr) dump(stage.title, tree);
  }
  return tree;
}

void print(Value tree, Value output) {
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
  print(run_stages(parse_input(input), nullptr, nullptr), output);
  return Value::Unspec();
}

Value tarnwick_compile_file(Value input, Value output, Value var_list) {
  if (verbose_p() || staged_forced()) return tarnwick_compile_file_staged(input, output, var_list);
  // The trampoline and finalisation are planned instead, and their tests
  // made as the printer meets them.
  Value tree = run_stages(parse_input(input), nullptr, "cps");
  if (tree.is_node() && output.is_output_port()) {
    switch (compile_in_parts(tree.as_node(), input.as_input_port(), output.as_output_port())) {
      case PartsOutcome::kPrinted:
        return Value::Unspec();
      case PartsOutcome::kUntouched:
        break;
      case PartsOutcome::kSpoiled:
        // In one piece from the start, where whatever stopped a part is
        // met in its order.
        input.as_input_port()->pos = 0;
        tree = run_stages(parse_input(input), nullptr, "cps");
        break;
    }
  }
  tree = run_stages(tree, "cps", "tramp");
  TrampolinePlan plan;
  Node* planned = tree.is_node() ? plan_trampoline(tree.as_node(), plan) : nullptr;
  if (planned == nullptr) {
    print(run_stages(tree, "tramp", nullptr), output);
    return Value::Unspec();
  }
  if (!output.is_output_port()) type_error(kWho, "output-port", output);
  js_out_planned(planned, plan, output.as_output_port());
  return Value::Unspec();
}

}  // namespace tarnwick
