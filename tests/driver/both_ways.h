// One input compiled three ways in one process, from the same name
// counters: the compile of the command line (which prints the planned
// tree), the same in three parts on threads of their own (TARNWICK_PARTS,
// which a small program would not be otherwise), and the staged compile
// (the trampoline's and finalisation's whole tree, then the printer).
// For the tests and the whole-compile fuzzer.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/port.h"
#include "driver/config.h"
#include "driver/tarnwick.h"
#include "passes/cps_env.h"
#include "passes/trampoline.h"

namespace tarnwick::testing_support {

// What a compile gave: the program, or the error as reported (procedure,
// message, object and location).
struct CompileOutcome {
  bool ok = false;
  std::string text;

  bool operator==(const CompileOutcome&) const = default;
};

inline CompileOutcome compile_one_way(Value (*compile)(Value, Value, Value), std::string_view input) {
  config_init_x();
  OutputPort* out = open_output_string();
  CompileOutcome r;
  try {
    compile(open_input_string("input.js", input), out, Value::False());
    r.ok = true;
    r.text = std::move(out->buf);
  } catch (const Error& e) {
    r.text = e.describe() + " at " + write_value(e.location);
  }
  return r;
}

struct BothWays {
  CompileOutcome fast;
  CompileOutcome parts;
  CompileOutcome staged;
};

inline BothWays compile_both_ways(std::string_view input) {
  const CpsNameCounts cps = cps_name_counts();
  const long t = tvar_drawn();
  BothWays r;
  r.fast = compile_one_way(tarnwick_compile_file, input);
  set_cps_name_counts(cps);
  set_tvar_drawn(t);
  setenv("TARNWICK_PARTS", "3", 1);
  r.parts = compile_one_way(tarnwick_compile_file, input);
  unsetenv("TARNWICK_PARTS");
  set_cps_name_counts(cps);
  set_tvar_drawn(t);
  r.staged = compile_one_way(tarnwick_compile_file_staged, input);
  return r;
}

}  // namespace tarnwick::testing_support
