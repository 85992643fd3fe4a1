// The administrative-redex optimisation: which applications are reduced,
// that the reduction moves nodes instead of copying them, bottom-up order,
// and the pass's errors.
#include <gtest/gtest.h>

#include "cps_trees.h"
#include "passes/optim_admin.h"
#include "probe.h"

namespace tarnwick {
namespace {

using namespace test;

Node* optimised(Node* tree) { return optim_administrative_x(tree); }

TEST(OptimAdmin, AReducedRedexMovesTheContinuationAndTheArguments) {
  // (function(K){ K(x) })(C)  ->  C(x)
  Ref* x = ref("x");
  Cps_Code* code = atomic("_k3", x);
  Value inner_args = cast<Call_Cont>(car(cast<Block>(code->body)->stmts).as_node())->args;
  Continu* c = cont(ref("_v2"), {apply_cont(ref("_k2"), {undef()})});
  Node* out = optimised(apply_cps(code, {c}));
  ASSERT_EQ(out->cls, ClassId::Call_Cont);
  auto* call = cast<Call_Cont>(out);
  EXPECT_EQ(call->fun, c);
  EXPECT_EQ(call->args, inner_args);
  EXPECT_EQ(printed(out), "(function(_v2){_k2(undefined);})(x);");
}

TEST(OptimAdmin, InnerRedexesAreReducedFirst) {
  // The translation of the statement K(a + b):
  //   (function(A){ (function(B){ K(A + B) })(b) })(a)
  // remains, both calls being Call-Conts of continuations.
  Ref* k = ref("_k3");
  Ref* a = ref("_v3");
  Ref* b = ref("_v4");
  Node* sum = make_Binary(a, intern("+"), b);
  Node* rhs_step = apply_cps(atomic("_k5", ref("b")), {cont(b, {apply_cont(k, {sum})})});
  Node* lhs_step = apply_cps(atomic("_k4", ref("a")), {cont(a, {rhs_step})});
  Node* tree = make_Program(cps(k, {lhs_step}));
  EXPECT_EQ(optimised(tree), tree);
  EXPECT_EQ(printed(tree), "(function(_k3){(function(_v3){(function(_v4){_k3(_v3+_v4);})(b);})(a);});");
}

TEST(OptimAdmin, WhatIsNotAnAdministrativeRedex) {
  auto kept = [](Node* call) {
    Node* out = optimised(call);
    EXPECT_EQ(out, call) << printed(call);
  };
  Ref* k = ref("_k2");
  Ref* c = ref("_k9");
  // A call of a name other than the parameter (a break): function(K){ T(undefined) }.
  kept(apply_cps(cps(k, {apply_cont(ref("_k1"), {undef()})}), {c}));
  // Two statements.
  kept(apply_cps(cps(k, {apply_cont(k, {ref("x")}), apply_cont(k, {ref("y")})}), {c}));
  // Two parameters.
  kept(apply_cps(make_Cps_Code(list({k, ref("_k3")}), block({apply_cont(k, {ref("x")})})), {c}));
  // The one statement is a Call-Cps of the parameter.
  kept(apply_cps(cps(k, {apply_cps(k, {ref("x")})}), {c}));
  // A Call-Cont of a function, and a Call-Cps of a host entry point.
  kept(apply_cont(cont(ref("_v2"), {apply_cont(k, {ref("_v2")})}), {ref("x")}));
  kept(apply_cps(lib("__FUNCALL"), {k, ref("f")}));
}

TEST(OptimAdmin, FunctionExpressionsAndEmptyFunctionBodies) {
  // (function(Q){ Q(__MAKEFUN(F)) })(C)  ->  C(__MAKEFUN(F)), where the
  // inner function's body, (function(K){ K(undefined) })(R), becomes
  // R(undefined) itself.
  Ref* r = ref("_k4");
  Var_Fun* f = make_Var_Fun(list({r}), apply_cps(atomic("_k5", undef()), {r}), Value::False());
  Node* makefun = make_Call(lib("__MAKEFUN"), list({f}));
  Ref* q = ref("_k3");
  Node* out = optimised(apply_cps(cps(q, {apply_cont(q, {makefun})}), {ref("_k2")}));
  EXPECT_EQ(cast<Call>(out)->fun->cls, ClassId::Ref);
  EXPECT_EQ(car(cast<Call>(out)->args).as_node(), makefun);
  ASSERT_EQ(f->body->cls, ClassId::Call_Cont);
  EXPECT_EQ(printed(out), "_k2(__MAKEFUN(function(_k4){_k4(undefined);}));");
}

TEST(OptimAdmin, ThroughThePipeline) {
  using testing_support::probe;
  // The atomic translations of f, 1 and the function expression are
  // reduced; the applications of the call's and the statements'
  // translations stay.
  EXPECT_EQ(probe("admin", "x = f(1);"),
            "(function(_k2){(function(_k3){(function(_k4){(function(_v4_0){(function(_v4_1){"
            "__FUNCALL(_k4,_v4_0,_v4_1);})(1);})(f);})(function(_v3){x=_v3;_k3(_v3);});})"
            "(function(_v2){_k2(undefined);});});");
  EXPECT_EQ(probe("admin", "g = function(){};"),
            "(function(_k2){(function(_k3){(function(_v3){g=_v3;_k3(_v3);})"
            "(__MAKEFUN(function(_k5){_k5(undefined);}));})(function(_v2){_k2(undefined);});});");
}

TEST(OptimAdmin, Errors) {
  EXPECT_EQ(error_text([] { optim_administrative_x(Value::fixnum(3)); }),
            "optim-administrative!: Type `Node' expected, `bint' provided 3");
  // A redex applied to other than one continuation.
  EXPECT_EQ(error_text([] { optimised(apply_cps(atomic("_k2", ref("x")), {ref("_k3"), ref("_k4")})); }),
            "optim-admin!: Wonder why this would happen? #f");
  EXPECT_EQ(error_text([] { optimised(apply_cps(atomic("_k2", ref("x")), {})); }),
            "optim-admin!: Wonder why this would happen? #f");
  // A Cps-Code of one name whose body is no Block.
  EXPECT_EQ(error_text([] {
              Ref* k = ref("_k2");
              optimised(apply_cps(make_Cps_Code(list({k}), apply_cont(k, {ref("x")})), {ref("_k3")}));
            }),
            "optimizable?: Type `Block' expected, `Call-Cont' provided #|Call-Cont fun:#|Ref id:_k2| args:(#|Ref id:x|)|");
  // A child that is no node reaches the checked entry.
  EXPECT_EQ(error_text([] { optimised(make_Return(Value::False())); }),
            "_optim-admin!: Type `Node' expected, `bbool' provided #f");
  // optimizable? itself on what is no redex.
  EXPECT_EQ(optimizable_p(make_Call(atomic("_k2", ref("x")), list({ref("_k3")}))), Value::False());
}

}  // namespace
}  // namespace tarnwick
