// Finalisation: var _this = this; and the hoisted lists at the top of
// every translated source function, the program's hoisted list before the
// prologue, and the last three passes together on the translation of
// x = f(1);.
#include <gtest/gtest.h>

#include "core/stack.h"
#include "cps_trees.h"
#include "passes/finalize.h"
#include "passes/optim_admin.h"
#include "passes/trampoline.h"
#include "probe.h"

namespace tarnwick {
namespace {

using namespace test;

Var_Decl_List* hoisted(std::initializer_list<const char*> names) {
  ListBuilder decls;
  for (const char* n : names) decls.push(make_Decl(intern(n)));
  return make_Var_Decl_List(decls.done());
}

// A translated source function of return continuation `r` whose body is
// `body`, as trampoline insertion leaves it.
Var_Fun* fun(Ref* r, Node* body, Value var_decl) { return make_Var_Fun(list({r}), body, var_decl); }

Node* makefun(Var_Fun* f) { return make_Call(lib("__MAKEFUN"), list({f})); }

TEST(Finalize, FunctionsGetThisAndTheirOwnLists) {
  // function(R){ x = g(function(R2){ ... }); return R(x); } with x and y
  // declared in the outer function, z in the inner one.
  Ref* r = ref("_k3");
  Ref* r2 = ref("_k4");
  Var_Fun* inner = fun(r2, block({make_Return(r2)}), hoisted({"z"}));
  Node* assign = make_Vassig(ref("x"), make_Call(ref("g"), list({makefun(inner)})));
  Var_Decl_List* outer_list = hoisted({"x", "y"});
  Var_Fun* outer = fun(r, block({assign, make_Return(r)}), outer_list);
  // A continuation and a CPS function get nothing.
  Node* code = cps(ref("_k5"), {make_Return(ref("_k5"))});
  Node* tree = make_Var_Program(block({makefun(outer), code}), Value::False());
  EXPECT_EQ(finalize_x(tree), tree);
  EXPECT_EQ(printed(tree),
            "__MAKEFUN(function(_k3){var _this=this;var x,y;"
            "x=g(__MAKEFUN(function(_k4){var _this=this;var z;return _k4;}));return _k3;});"
            "(function(_k5){return _k5;});");
  EXPECT_EQ(outer->var_decl, Value::False());
  EXPECT_EQ(inner->var_decl, Value::False());
  // The hoisted list is moved, not copied; both _this declarations are
  // new lists of the same two names.
  EXPECT_EQ(cadr(cast<Block>(outer->body)->stmts), Value(outer_list));
  auto this_init = [](Var_Fun* f) {
    return cast<Init>(car(cast<Var_Decl_List>(car(cast<Block>(f->body)->stmts).as_node())->vars).as_node());
  };
  EXPECT_NE(this_init(outer), this_init(inner));
  EXPECT_EQ(this_init(outer)->lhs, this_init(inner)->lhs);
  EXPECT_EQ(this_init(outer)->rhs, this_init(inner)->rhs);
  EXPECT_EQ(this_init(outer)->cls, ClassId::Init);
}

TEST(Finalize, BodiesThatAreNoBlockAndFunctionsWithoutDeclarations) {
  // An empty source function: its body is the lone return of R(undefined).
  Ref* r = ref("_k3");
  Node* ret = make_Return(make_Call(r, list({undef()})));
  Var_Fun* empty = fun(r, ret, Value::False());
  finalize_x(makefun(empty));
  EXPECT_EQ(printed(makefun(empty)), "__MAKEFUN(function(_k3){var _this=this;return _k3(undefined);});");
  EXPECT_EQ(cadr(cast<Block>(empty->body)->stmts), Value(ret));
}

TEST(Finalize, TheProgram) {
  Block* prologue = block({make_Vassig(ref("a"), num(1)), make_While(ref("b"), make_NOP())});
  auto* without = make_Var_Program(prologue, Value::False());
  finalize_x(without);
  EXPECT_EQ(printed(without), "a=1;while(b);");
  Var_Decl_List* names = hoisted({"x", "f"});
  auto* with = make_Var_Program(block({make_Vassig(ref("a"), num(1))}), names);
  finalize_x(with);
  EXPECT_EQ(printed(with), "var x,f;a=1;");
  EXPECT_EQ(car(cast<Block>(with->body)->stmts), Value(names));
  EXPECT_EQ(with->var_decl, Value::False());
}

TEST(Finalize, Errors) {
  EXPECT_EQ(error_text([] { finalize_x(Value::True()); }), "finalize!: Type `Node' expected, `bbool' provided #t");
  EXPECT_EQ(error_text([] { finalize_x(make_Var_Program(ref("b"), hoisted({"x"}))); }),
            "expand-var-decl!-Var-Program: Type `Block' expected, `Ref' provided #|Ref id:b|");
  // Without a hoisted list the body is not looked at.
  EXPECT_EQ(error_text([] { finalize_x(make_Var_Program(ref("b"), Value::False())); }), "(no error)");
  EXPECT_EQ(error_text([] { finalize_x(make_Return(Value::False())); }),
            "_expand-var-decl!: Type `Node' expected, `bbool' provided #f");
}

// The program x = f(1);, with x declared, as the CPS transformation leaves
// it:
//   function(_k2){ (function(_k3){ (function(_k4){ (function(_k5){ _k5(f) })(function(_v4_0){
//     (function(_k6){ _k6(1) })(function(_v4_1){ __FUNCALL(_k4, _v4_0, _v4_1) }) }) })(function(_v3){
//     x = _v3; _k3(_v3) }) })(function(_v2){ _k2(undefined) }) }
TEST(LastPasses, TheProgramXEqualsFOfOne) {
  Ref *k2 = ref("_k2"), *k3 = ref("_k3"), *k4 = ref("_k4");
  Ref *v2 = ref("_v2"), *v3 = ref("_v3"), *v4_0 = ref("_v4_0"), *v4_1 = ref("_v4_1");
  Node* funcall = apply_cps(lib("__FUNCALL"), {k4, v4_0, v4_1});
  Node* arg = apply_cps(atomic("_k6", num(1)), {cont(v4_1, {funcall})});
  Node* call = cps(k4, {apply_cps(atomic("_k5", ref("f")), {cont(v4_0, {arg})})});
  Node* assignment = cps(k3, {apply_cps(call, {cont(v3, {make_Vassig(ref("x"), v3), apply_cont(k3, {v3})})})});
  Node* body = cps(k2, {apply_cps(assignment, {cont(v2, {apply_cont(k2, {undef()})})})});
  auto* tree = make_Var_Program(body, hoisted({"x"}));

  optim_administrative_x(tree);
  long base = t_base();
  trampoline_x(tree);
  finalize_x(tree);
  EXPECT_EQ(printed(tree), with_t("var x;" + x_equals_f_of_one_tramp(), base));
}

// Whole compiles, in a fresh process each, so the names start at _v2,
// _k2 and _t1.
TEST(LastPasses, ThroughThePipeline) {
  using testing_support::probe;
  EXPECT_EQ(probe("final", "x = f(1);"), with_t(x_equals_f_of_one_tramp(), 0));
  // The empty program: function(_k2){ _k2(undefined) }.
  EXPECT_EQ(probe("final", ""), prologue_of("function(_k2){" + test_of("_k2", "undefined") + "}"));
}

TEST(LastPasses, AnEmptyFunction) {
  // g = function(){}; translates, with the administrative redexes
  // reduced, to
  //   function(_k2){ (function(_k3){ (function(_v3){ g = _v3; _k3(_v3) })(
  //     __MAKEFUN(function(_k5){ _k5(undefined) })) })(function(_v2){ _k2(undefined) }) }
  // Temporaries: _k3(_v3) $1 $2, _k5(undefined) $3 $4, the call of the
  // assignment's continuation $5 $6, _k2(undefined) $7 $8, the statement's
  // call $9 $10.
  std::string fun = "__MAKEFUN(function(_k5){var _this=this;" + test_of("_k5", "undefined") + "})";
  std::string assign = "{var $5=function(_v3){g=_v3;" + test_of("_k3", "_v3") + "};var $6=" + fun + ";" +
                       test_of("$5", "$6") + "}";
  std::string stmt = "{var $9=function(_k3){" + assign + "};var $10=function(_v2){" + test_of("_k2", "undefined") +
                     "};" + test_of("$9", "$10") + "}";
  EXPECT_EQ(testing_support::probe("final", "g = function(){};"), with_t(prologue_of("function(_k2){" + stmt + "}"), 0));
}

TEST(LastPasses, DeclarationsAndNestedFunctions) {
  // The normal form: var x, f; f = function(a){ var y, g; g = function(){}; (undefined); }; (undefined);
  // where (undefined) is the comma expression of one operand that
  // replaces a var without initialisers.  Translated and reduced:
  //   function(_k2){ (function(_k3){ (function(_v3){ f = _v3; _k3(_v3) })(__MAKEFUN(F)) })(
  //     function(_v2){ U(_k13, _v13, _v12, _k2) }) }
  //   F = function(_k5, a){ (function(_k6){ (function(_k7){ (function(_v6){ g = _v6; _k7(_v6) })(
  //     __MAKEFUN(G)) })(function(_v5){ U(_k11, _v10, _v9, _k6) }) })(_k5) }
  //   G = function(_k9){ _k9(undefined) }
  //   U(S, E, N, K) = (function(S){ (function(E){ S(E) })(undefined) })(function(N){ K(undefined) })
  // Temporaries, depth first: _k3(_v3) $1 $2; in F: _k7(_v6) $3 $4, in G
  // $5 $6, then $7 $8; U in F: $9 to $16; $17 $18; F's body $19 $20; then
  // $21 $22; U at the top: $23 to $30; the statement's call $31 $32.
  auto undefined_stmt = [](std::string first, std::string s, std::string e, std::string n, std::string k) {
    auto t = [&](int i) { return "$" + std::to_string(std::stoi(first) + i); };
    return "{var " + t(6) + "=function(" + s + "){{var " + t(2) + "=function(" + e + "){" + test_of(s, e) + "};" +
           test_of(t(2), "undefined") + "}};var " + t(7) + "=function(" + n + "){" + test_of(k, "undefined") + "};" +
           test_of(t(6), t(7)) + "}";
  };
  std::string g = "__MAKEFUN(function(_k9){var _this=this;" + test_of("_k9", "undefined") + "})";
  std::string g_assign = "{var $7=function(_v6){g=_v6;" + test_of("_k7", "_v6") + "};var $8=" + g + ";" +
                         test_of("$7", "$8") + "}";
  std::string f_block = "{var $17=function(_k7){" + g_assign + "};var $18=function(_v5){" +
                        undefined_stmt("9", "_k11", "_v10", "_v9", "_k6") + "};" + test_of("$17", "$18") + "}";
  std::string f = "__MAKEFUN(function(_k5,a){var _this=this;var y,g;var $19=function(_k6){" + f_block + "};" +
                  test_of("$19", "_k5") + "})";
  std::string f_assign = "{var $21=function(_v3){f=_v3;" + test_of("_k3", "_v3") + "};var $22=" + f + ";" +
                         test_of("$21", "$22") + "}";
  std::string stmt = "{var $31=function(_k3){" + f_assign + "};var $32=function(_v2){" +
                     undefined_stmt("23", "_k13", "_v13", "_v12", "_k2") + "};" + test_of("$31", "$32") + "}";
  EXPECT_EQ(testing_support::probe("final", "var x; function f(a){ var y; function g(){} }"),
            with_t("var x,f;" + prologue_of("function(_k2){" + stmt + "}"), 0));
}

// The translation of a program of n statements x;: each statement's
// continuation nests the next, so the passes recurse once per statement.
Node* long_program(long n) {
  Ref* k = ref("_k2");
  Node* rest = apply_cont(k, {undef()});
  for (long i = 0; i < n; ++i) rest = apply_cps(atomic("_k3", ref("x")), {cont(ref("_v2"), {rest})});
  return make_Var_Program(cps(k, {rest}), hoisted({"x"}));
}

TEST(LastPasses, DeepTreesPassOrFailCleanly) {
  std::string err = "(not run)";
  auto run = [&err](long n) {
    err = error_text([n] {
      Node* tree = long_program(n);
      optim_administrative_x(tree);
      trampoline_x(tree);
      finalize_x(tree);
    });
  };
  run_on_big_stack([&] { run(100000); });
  EXPECT_EQ(err, "(no error)");
  run_on_big_stack([&] { run(100000); }, size_t{8} << 20);
  EXPECT_NE(err.find("Nesting too deep"), std::string::npos) << err;
}

}  // namespace
}  // namespace tarnwick
