#include "driver/tarnwick.h"

#include <string>
#include <string_view>

#include "core/error.h"
#include "driver/verbose.h"
#include "parser/js_parser.h"
#include "passes/cpstrans.h"
#include "passes/finalize.h"
#include "passes/optim_admin.h"
#include "passes/trampoline.h"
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

Value tarnwick_compile_file(Value input, Value output, Value var_list) {
  (void)var_list;
  if (!input.is_input_port()) type_error(kWho, "input-port", input);
  Value tree = parse(input.as_input_port(), PragmaSource(reject_pragma));
  dump(kParseTitle, tree);
  for (const Stage& stage : kStages) {
    tree = stage.run(tree);
    if (stage.title != nullptr) dump(stage.title, tree);
  }
  if (!output.is_output_port()) type_error(kWho, "output-port", output);
  if (!tree.is_node()) type_error(kWho, "Node", tree);
  js_out(tree.as_node(), output.as_output_port(), true, 3);
  return Value::Unspec();
}

}  // namespace tarnwick
