// Trampoline insertion: the replacement of each call, the _t draws (two
// per one-argument call, used or not, after the calls inside it), the
// shared nodes, the program prologue, and the pass's errors.
#include <gtest/gtest.h>

#include "cps_trees.h"
#include "passes/trampoline.h"
#include "probe.h"

namespace tarnwick {
namespace {

using namespace test;

// A call comes back as another node, a Return or a Block, so the result must be used; a Program or
// a Var_Fun comes back as itself with its body replaced.
Node* tramp(Node* tree) { return trampoline_x(tree); }

TEST(Trampoline, EachCallAndItsTemporaries) {
  struct Case {
    const char* what;
    Node* (*call)();
    // Text in which $n stands for the n-th temporary drawn after base; with_t puts the real names
    // in.
    std::string expected;
    // Names drawn, used or not. A call with one argument takes two, for callee and argument, which
    // is why a+b gets $2 in a case where no $1 appears.
    long draws;
  };
  const Case cases[] = {
      {"a name and a literal need no temporary", []() -> Node* { return apply_cont(ref("_k2"), {num(1)}); },
       test_of("_k2", "1"), 2},
      {"a host entry point is a simple callee", []() -> Node* { return apply_cps(lib("__ACCESS"), {ref("_v2")}); },
       test_of("__ACCESS", "_v2"), 2},
      {"an argument that is not simple",
       []() -> Node* { return apply_cont(ref("_k2"), {make_Binary(ref("a"), intern("+"), ref("b"))}); },
       "{var $2=a+b;" + test_of("_k2", "$2") + "}", 2},
      {"both operands, after the call inside the callee",
       []() -> Node* {
         // The inner call _k2(_v2) is transformed first and takes numbers 1 and 2, though both its
         // operands are simple. The outer call then gets 3 for the function and 4 for a+b, four
         // draws in all.
         Ref* v = ref("_v2");
         return apply_cont(cont(v, {apply_cont(ref("_k2"), {v})}), {make_Binary(ref("a"), intern("+"), ref("b"))});
       },
       "{var $3=function(_v2){" + test_of("_k2", "_v2") + "};var $4=a+b;" + test_of("$3", "$4") + "}", 4},
      {"a host call with the continuation and two values",
       []() -> Node* { return apply_cps(lib("__FUNCALL"), {ref("_k2"), ref("f"), ref("x")}); },
       "return __FUNCALL(_k2,f,x);", 0},
      {"a call without arguments", []() -> Node* { return apply_cont(ref("_k2"), {}); }, "return _k2();", 0},
  };
  for (const Case& c : cases) {
    long base = t_base();
    Node* out = tramp(c.call());
    EXPECT_EQ(printed(out), with_t(c.expected, base)) << c.what;
    // Reading the base draws a name itself, hence the extra 1: after four draws the next reading
    // is base + 5.
    EXPECT_EQ(t_base(), base + c.draws + 1) << c.what;
  }
}

TEST(Trampoline, TheOperandsAndTheSharedNamesAreOneNodeEach) {
  t_base();
  // An assignment is no call, so the body of f stays as it is and only the outer call is replaced.
  // Neither f nor the access is a simple operand, which gives the Block two declarations before
  // its Return.
  Node* f = cont(ref("_v2"), {make_Vassig(ref("x"), ref("_v2"))});
  Node* x = make_Access(ref("o"), make_String(Value(make_string("'p'"))));
  auto* out = cast<Block>(tramp(apply_cont(f, {x})));
  auto* decl_a = cast<Init>(car(cast<Var_Decl_List>(list_ref(out->stmts, 0).as_node())->vars).as_node());
  auto* decl_b = cast<Init>(car(cast<Var_Decl_List>(list_ref(out->stmts, 1).as_node())->vars).as_node());
  EXPECT_EQ(decl_a->rhs, f);
  EXPECT_EQ(decl_b->rhs, x);
  auto* seq = cast<Sequence>(cast<Return>(list_ref(out->stmts, 2).as_node())->val.as_node());
  auto* incr = cast<Postfix>(car(seq->exprs).as_node());
  auto* cond = cast<Cond>(cadr(seq->exprs).as_node());
  auto* test = cast<Binary>(cond->test);
  auto* direct = cast<Call>(cond->then);
  auto* suspended = cast<New>(cond->else_);
  // cast<Call> also lets a Call_Cont through, so the exact class is compared: the direct branch
  // must be a plain call.
  EXPECT_EQ(direct->cls, ClassId::Call);
  EXPECT_EQ(direct->fun, decl_a->lhs);
  EXPECT_EQ(car(direct->args).as_node(), decl_b->lhs);
  EXPECT_EQ(car(suspended->args).as_node(), decl_a->lhs);
  EXPECT_EQ(cadr(suspended->args).as_node(), decl_b->lhs);
  EXPECT_EQ(incr->expr, test->lhs);
  EXPECT_EQ(incr->op, intern("++"));
  EXPECT_EQ(test->op, intern("<"));
  EXPECT_EQ(cast<Number>(test->rhs)->val, Value::fixnum(40));
  // A second call uses the same _c_g, 40 and __Tramp nodes.
  auto* other = cast<Return>(tramp(apply_cont(ref("_k2"), {ref("y")})));
  // Both operands of this second call are simple, so no Block is made and the result is a lone
  // Return.
  auto* cond2 = cast<Cond>(cadr(cast<Sequence>(other->val.as_node())->exprs).as_node());
  EXPECT_EQ(cast<Binary>(cond2->test)->lhs, test->lhs);
  EXPECT_EQ(cast<Binary>(cond2->test)->rhs, test->rhs);
  EXPECT_EQ(cast<New>(cond2->else_)->class_, suspended->class_);
}

TEST(Trampoline, TheProgramPrologue) {
  long base = t_base();
  Ref* k = ref("_k2");
  Cps_Code* body = cps(k, {apply_cont(k, {undef()})});
  auto* prog = make_Program(body);
  EXPECT_EQ(tramp(prog), prog);
  EXPECT_EQ(printed(prog),
            prologue_of("function(_k2){" + test_of("_k2", "undefined") + "}"));
  // Two draws for _k2(undefined) and one for this reading; the call that the prologue adds draws
  // none.
  EXPECT_EQ(t_base(), base + 3);
  // The old body is the callee of the first call, a plain call of the
  // shared empty continuation; the names are shared with every call test.
  auto* prologue = cast<Block>(prog->body);
  // The first declarator is the counter _c_g. The second holds the result of running the program,
  // which may be a __Tramp that the loop after it restarts.
  Value inits = cast<Var_Decl_List>(car(prologue->stmts).as_node())->vars;
  auto* counter = cast<Init>(car(inits).as_node());
  auto* first = cast<Call>(cast<Init>(cadr(inits).as_node())->rhs);
  EXPECT_EQ(first->cls, ClassId::Call);
  EXPECT_EQ(first->fun, body);
  auto* loop = cast<While>(cadr(prologue->stmts).as_node());
  EXPECT_EQ(loop->body->cls, ClassId::Vassig);
  auto* restart = cast<Access>(cast<Call>(cast<Vassig>(loop->body)->rhs)->fun);
  EXPECT_EQ(cast<String>(restart->field)->val.as_string()->view(), "'restart'");
  EXPECT_EQ(cast<Binary>(loop->test)->op, intern("instanceof"));
  auto* ret = cast<Return>(car(cast<Block>(body->body)->stmts).as_node());
  auto* cond = cast<Cond>(cadr(cast<Sequence>(ret->val.as_node())->exprs).as_node());
  EXPECT_EQ(counter->lhs, cast<Binary>(cond->test)->lhs);
  EXPECT_EQ(cast<Binary>(loop->test)->rhs, cast<New>(cond->else_)->class_);
  // This program has no call in its body. Comparing its prologue with the first one shows that the
  // continuation passed to the program is one node for both.
  auto* prog2 = make_Program(cps(k, {}));
  tramp(prog2);
  auto* first2 = cast<Call>(cast<Init>(cadr(cast<Var_Decl_List>(car(cast<Block>(prog2->body)->stmts).as_node())->vars).as_node())->rhs);
  EXPECT_EQ(car(first2->args), car(first->args));
  EXPECT_EQ(cast<Init>(cadr(inits).as_node())->lhs, cast<Vassig>(loop->body)->lhs);
}

TEST(Trampoline, TheBodyOfAFunction) {
  // An empty function's body, R(undefined), becomes a lone Return; a body
  // whose callee needs a temporary becomes a Block.
  long base = t_base();
  Ref* r = ref("_k3");
  Var_Fun* empty = make_Var_Fun(list({r}), apply_cont(r, {undef()}), Value::False());
  EXPECT_EQ(tramp(empty), empty);
  EXPECT_EQ(empty->body->cls, ClassId::Return);
  Ref* k = ref("_k4");
  Var_Fun* full = make_Var_Fun(list({r}), apply_cps(cps(k, {apply_cont(k, {ref("x")})}), {r}), Value::False());
  tramp(full);
  // The numbers run on from the empty function: its call takes 1 and 2, _k4(x) takes 3 and 4, and
  // the outer call takes 5 for the callee and 6, unused, for _k3.
  EXPECT_EQ(printed(make_Call(lib("__MAKEFUN"), list({full}))),
            with_t("__MAKEFUN(function(_k3){var $5=function(_k4){" + test_of("_k4", "x") + "};" + test_of("$5", "_k3") + "});",
                   base));
}

TEST(Trampoline, SimpleOperands) {
  for (Node* n : {static_cast<Node*>(ref("a")), static_cast<Node*>(make_Decl(intern("a"))),
                  static_cast<Node*>(make_Param(intern("a"))), static_cast<Node*>(lib("__NEW")),
                  static_cast<Node*>(num(1)), static_cast<Node*>(undef()),
                  static_cast<Node*>(make_String(Value(make_string("'s'")))),
                  static_cast<Node*>(make_Null(Value::False())), static_cast<Node*>(make_Bool(Value::True()))})
    EXPECT_TRUE(simple_operand_p(n)) << class_name_view(n->cls);
  // A false value, which is no node, is answered with no instead of an error. Minus one is a Unary
  // over a Number and so does not count as a literal.
  for (Value v : {Value(make_This()), Value(make_Unary(intern("-"), num(1))), Value(cont(ref("_v2"), {})), Value::False()})
    EXPECT_FALSE(simple_operand_p(v));
}

TEST(Trampoline, ThroughThePipeline) {
  // A fresh process: the names start at _t1.
  EXPECT_EQ(testing_support::probe("tramp", "x = f(1);"), with_t(x_equals_f_of_one_tramp(), 0));
}

TEST(Trampoline, Errors) {
  EXPECT_EQ(error_text([] { trampoline_x(Value::Nil()); }), "trampoline!: Type `Node' expected, `bnil' provided ()");
  EXPECT_EQ(error_text([] { make_trampoline_test_inlined(ref("f")); }),
            "make-trampoline-test-inlined: Type `Call' expected, `Ref' provided #|Ref id:f|");
  EXPECT_EQ(error_text([] { new_init(ref("a"), Value::fixnum(1)); }), "new-init: Type `Node' expected, `bint' provided 1");
  // The entry receives a good node here; the error comes from the value of the Return, when the
  // pass goes down into it.
  EXPECT_EQ(error_text([] { tramp(make_Return(Value::False())); }),
            "_trans-trampoline!: Type `Node' expected, `bbool' provided #f");
}

}  // namespace
}  // namespace tarnwick
