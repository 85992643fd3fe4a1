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
  finalize_init();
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
  std::string e = "return __FUNCALL(_k4,_v4_0,_v4_1);";
  std::string d = "var $1=function(_v4_1){" + e + "};";
  std::string c = "var $3=function(_v4_0){{" + d + "return _c_g++,_c_g<40?$1(1):new __Tramp($1,1);}};";
  std::string g = "return _c_g++,_c_g<40?_k3(_v3):new __Tramp(_k3,_v3);";
  std::string b = "var $7=function(_k4){{" + c + "return _c_g++,_c_g<40?$3(f):new __Tramp($3,f);}};" +
                  "var $8=function(_v3){x=_v3;" + g + "};";
  std::string h = "return _c_g++,_c_g<40?_k2(undefined):new __Tramp(_k2,undefined);";
  std::string a = "var $11=function(_k3){{" + b + "return _c_g++,_c_g<40?$7($8):new __Tramp($7,$8);}};" +
                  "var $12=function(_v2){" + h + "};" + "return _c_g++,_c_g<40?$11($12):new __Tramp($11,$12);";
  std::string expected = "var x;var _c_g=0,_res_or_tramp=function(_k2){{" + a +
                         "}}(function(){});while(_res_or_tramp instanceof __Tramp)_res_or_tramp=_res_or_tramp.restart();";
  long base = t_base();
  trampoline_x(tree);
  finalize_x(tree);
  EXPECT_EQ(printed(tree), with_t(expected, base));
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
