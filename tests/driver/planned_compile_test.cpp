// The compile that prints the planned tree, and the same in parts,
// against the staged compile: the same bytes, or the same error, from the
// same name counters; and a
// plan that declines leaves the tree and the counters as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ast/dump.h"
#include "core/arena.h"
#include "core/list.h"
#include "core/stack.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "driver/parts.h"
#include "parser/js_parser.h"
#include "passes/vardecl.h"
#include "passes/trampoline.h"
#include "passes/trampoline_plan.h"
#include "both_ways.h"

namespace tarnwick::testing_support {
namespace {

std::string nested_functions(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "function f" + std::to_string(i) + "(a) { var b = a + 1; ";
  s += "return b;";
  for (int i = 0; i < depth; ++i) s += " }";
  return s + "\nprint(f0(1));\n";
}

TEST(PlannedCompile, SameAsStaged) {
  const std::string cases[] = {
      "",
      "x = 1;",
      "function f() {}\nf();",
      "function f(a) { var b = a; return b + 1; }\nprint(f(2));",
      "var o = {m: function (x) { return x * 2; }};\nprint(o.m(3), new Date(0).getTime());",
      "var i = 0;\ndo { i++; } while (i < 3);\nprint(i);",
      "var x = 1;\nL: while (true) { switch (x) { case 1: x++; continue L; default: break L; } }",
      "if (a) f(); else if (b) g(); else if (c) h(1, 2); else k();",
      "var a = [f(1), g(2)], s = a[0] + a[1] * -a[2];\nfor (var i = 0; i < s; i++) { if (i % 2) continue; print(i); }",
      "var t = typeof x, d = delete o.p, v = void 0, c = a ? b : c, l = a && b || c;",
      nested_functions(60),
      // Refused: the same error, object and place.
      "return 1;",
      "f() = 1;",
      "a = ;",
      "with (o) x = 1;",
      // In parts: an error in a later part, after one in a part before
      // it; a label, a loop and a switch across the parts' bounds.
      "f(1);\ng(2);\nh(3);\nreturn 4;\nwith (o) x = 1;",
      "f(1);\nwith (o) x = 1;\ng(2);\nvar r = /a/;",
      "L: x = 1;\nwhile (y) { break L; }\nf();",
      "var s = 0;\nfor (var i = 0; i < 3; i++) s += i;\nswitch (s) { case 3: function f() {} }\nprint(s, f);",
  };
  for (const std::string& src : cases) {
    BothWays both = compile_both_ways(src);
    EXPECT_EQ(both.fast.ok, both.staged.ok) << src;
    EXPECT_EQ(both.fast.text, both.staged.text) << src;
    EXPECT_EQ(both.parts, both.staged) << src;
  }
}

// An else-if chain is one statement nested as deep as it is long, and
// half of its text comes on the way back up from its deepest level: that
// half streams as the first does, the buffer never holding much more
// than a chunk.
TEST(PlannedCompile, DeepStatementStreamsOnTheWayBackUp) {
  std::string chain;
  for (int i = 0; i < 2000; ++i) chain += "if (a) b; else ";
  chain += "c;";
  const CpsNameCounts cps = cps_name_counts();
  const long t = tvar_drawn();
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  OutputPort* port = arena_new<OutputPort>(::fileno(file), false, "chain");
  port->spill_at = 4096;
  CompileOutcome staged;
  run_on_big_stack([&] {
    config_init_x();
    tarnwick_compile_file(open_input_string("chain.js", chain), port, Value::False());
    set_cps_name_counts(cps);
    set_tvar_drawn(t);
    staged = compile_one_way(tarnwick_compile_file_staged, chain);
  });
  port->spill(0);
  EXPECT_LT(port->buf.capacity(), 64u << 10);
  ASSERT_TRUE(staged.ok);
  std::string streamed(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  ASSERT_EQ(std::fread(streamed.data(), 1, streamed.size(), file), streamed.size());
  std::fclose(file);
  EXPECT_EQ(streamed, staged.text);
}

// The parts are taken only where they cannot change what is reported: a
// program of one statement, an input holding the placeholders' mark byte,
// more top-level statements than the chain may nest in one piece, or an
// output that is not a port leave the tree to the compile in one piece.
TEST(PlannedCompile, PartsOnlyWhereTheyAreTheSame) {
  setenv("TARNWICK_PARTS", "2", 1);
  // On a big stack, as a compile is: a part's chain nests its statements.
  auto outcome = [](const std::string& src) {
    PartsOutcome r{};
    run_on_big_stack([&] {
      InputPort* in = open_input_string("input.js", src);
      Node* tree = var_decl_normal_form_x(parse(in, PragmaSource(reject_pragma)));
      const CpsNameCounts cps = cps_name_counts();
      const long t = tvar_drawn();
      r = compile_in_parts(tree, in, open_output_string());
      set_cps_name_counts(cps);
      set_tvar_drawn(t);
    });
    return r;
  };
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "x;";
  EXPECT_EQ(outcome("f(1);"), PartsOutcome::kUntouched);
  EXPECT_EQ(outcome("f(1); g('\xff');"), PartsOutcome::kUntouched);
  EXPECT_EQ(outcome(many + "x;"), PartsOutcome::kUntouched);
  EXPECT_EQ(outcome(many), PartsOutcome::kPrinted);
  EXPECT_EQ(outcome("f(1); g(2);"), PartsOutcome::kPrinted);
  EXPECT_EQ(outcome("f(1); with (o) g(2);"), PartsOutcome::kSpoiled);
  unsetenv("TARNWICK_PARTS");
}

// while (t) f(x); for (a; b; c) g(y);  by hand: a For is left to the
// trampoline's own walk, which never visits its body.
TEST(PlannedCompile, DeclinedPlanLeavesTheTree) {
  auto ref = [](const char* name) { return make_Ref(intern(name)); };
  Node* loop = make_While(ref("t"), make_Call_Cps(ref("f"), list({ref("x")})));
  Node* for_loop = make_For(ref("a"), ref("b"), ref("c"), make_Call_Cps(ref("g"), list({ref("y")})));
  Node* tree = make_Program(make_Block(list({loop, for_loop})));
  const std::string before = dump_tree_string(tree);
  const long drawn = tvar_drawn();
  TrampolinePlan plan;
  EXPECT_EQ(plan_trampoline(tree, plan), nullptr);
  EXPECT_EQ(dump_tree_string(tree), before);
  EXPECT_EQ(tvar_drawn(), drawn);
  EXPECT_TRUE(plan.firsts.empty());

  // Without the For it is planned: the call is marked, two names drawn.
  Node* planned_tree = make_Program(make_Block(list({loop})));
  ASSERT_EQ(plan_trampoline(planned_tree, plan), planned_tree);
  ASSERT_EQ(plan.firsts.size(), 1u);
  EXPECT_EQ(plan.firsts[0], drawn + 1);
  EXPECT_EQ(tvar_drawn(), drawn + 2);
  EXPECT_TRUE(isa<Return>(cast<While>(loop)->body));
}

}  // namespace
}  // namespace tarnwick::testing_support
