// The CPS transformation: its generic operation cps-trans!, the entry,
// the methods of the program and the statements, and the start-up that
// attaches every method (the expression methods are in cps_expr.cpp).
//
// A statement translates, like an expression, to a function of its
// continuation: it runs the statement, then calls the continuation with
// one value that nobody reads.  `return`, `break` and `continue` call the
// continuation that the environment names instead; a loop is a function
// that calls itself through its continuations.
#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "passes/cps_build.h"
#include "passes/cps_env.h"
#include "passes/cps_expr.h"
#include "passes/cpstrans.h"

namespace tarnwick {

// ---- the generic operation and the entry -------------------------------------

namespace {

// Every class the transformation accepts has a method.
Node* cps_default(const Pass&, Node* n, Value) {
  raise_at("cps-trans!", "Forget node type:", class_name(n), node_location(n));
}

CpsEnv* env_of(Value env) { return cps_env("cps-trans!", env); }

}  // namespace

Pass& cps_trans_x() {
  static Pass pass("cps-trans!", cps_default);
  return pass;
}

Node* cps_transform_x(Value tree) {
  cpstrans_init();
  CpsEnv* env = empty_env();
  return cps_trans_x().run("cps-transform!", tree, env);
}

namespace {

// ---- the program and blocks ------------------------------------------------------

// The body (the block of the top-level statements) is replaced by its
// translation; the node itself is the result.
Node* cps_trans_program(Program* n, Value env) {
  env_of(env);
  if (isa<Var_Program>(n)) check_declared_names(cast<Var_Program>(n)->var_decl, false);
  return cps_trans_x().walk(n, env);
}

// function(K){ ⟦s1⟧(function(V1){ ... K(undefined) }) }
Node* cps_trans_block(Block* n, Value env) {
  CpsEnv* e = env_of(env);
  Ref* k = gen_kvar();
  return lambda_cps(k, cps_trans_stmts(e, n->stmts, k));
}

// function(K){ K(undefined) }
Node* cps_trans_nop(NOP*, Value env) {
  env_of(env);
  Ref* k = gen_kvar();
  return lambda_cps(k, apply_cont(k, undefined_lit()));
}

Node* cps_trans_if(If* n, Value env) { return translate_branches(n->test, n->then, n->else_, env_of(env)); }

// ---- loops -------------------------------------------------------------------------

// function(R){ ⟦init⟧(F) }, F the loop from make_for_cont; an absent part
// becomes the literal true, in the node itself.
Node* cps_trans_for(For* n, Value env) {
  constexpr const char* who = "cps-trans!-For";
  CpsEnv* e = env_of(env);
  Ref* r = gen_kvar();
  for (Value* part : {&n->init, &n->test, &n->incr})
    if (part->is_false()) *part = make_Bool(make_string("true"));
  Node* init = cps_trans_value(who, n->init, e);
  Continu* loop = make_for_cont(e, node_cast<Node>(who, n->test), node_cast<Node>(who, n->incr), n->body, r);
  return lambda_cps(r, apply_cps(init, loop));
}

Node* cps_trans_for_in(For_In* n, Value) {
  raise_at("cps-trans!", "For-In statement not supported yet!", class_name(n), node_location(n));
}

// The frame of `while` and `do`: draws R, S (both from gen_kvar), V; the
// round breaks to R and continues at S.
struct LoopFrame {
  Ref* r;
  Ref* s;
  Call_Cps* round;
};

LoopFrame enter_test_loop(Node* test, Node* body, CpsEnv* e) {
  Ref* r = gen_kvar();
  Ref* s = gen_kvar();
  Ref* v = gen_var();
  return {r, s, translate_loop_round(e, r, s, v, test, body)};
}

// function(R){ (function S(_v1){ round })(undefined) }
Node* cps_trans_while(While* n, Value env) {
  CpsEnv* e = env_of(env);
  LoopFrame loop = enter_test_loop(n->test, n->body, e);
  Named_Continu* head = lambda_ncont(loop.s, v1(), loop.round);
  Cps_Code* result = lambda_cps(loop.r, apply_cont(head, undefined_lit()));
  leave_loop(e);
  return result;
}

// function(R){ var S = function(_v1){ round }; ⟦body⟧′(S) }: the body is
// translated a second time for the first run, before any test.
Node* cps_trans_do(Do* n, Value env) {
  CpsEnv* e = env_of(env);
  LoopFrame loop = enter_test_loop(n->test, n->body, e);
  Node* first_run = cps_trans(n->body, e);
  Continu* round = lambda_cont(v1(), loop.round);
  Var_Decl_List* decl = make_Var_Decl_List(list({make_Init(loop.s, round)}));
  Cps_Code* result = lambda_cps(loop.r, list({decl, apply_cps(first_run, loop.s)}));
  leave_loop(e);
  return result;
}

// ---- jumps -------------------------------------------------------------------------

// function(K){ T(undefined) }, T the target that the environment names
// for the label (or the innermost one without).
Node* jump(Node* n, CpsEnv* e, Value label, Ref* (*innermost)(CpsEnv*), Ref* (*labeled)(CpsEnv*, Value),
           const char* message) {
  Ref* k = gen_kvar();
  Ref* target = label.is_false() ? innermost(e) : labeled(e, label);
  if (target == nullptr) raise_at("cps-trans!", message, label, node_location(n));
  return lambda_cps(k, apply_cont(target, undefined_lit()));
}

Node* cps_trans_continue(Continue* n, Value env) {
  return jump(n, env_of(env), n->id, peek_continue, search_labeled_continue, "Invalid continue statement!");
}

Node* cps_trans_break(Break* n, Value env) {
  return jump(n, env_of(env), n->id, peek_break, search_labeled_break, "Invalid break statement!");
}

// function(_k1){ ⟦val⟧(R) }: the statement's own continuation is ignored.
// `return;` hands on undefined.
Node* cps_trans_return(Return* n, Value env) {
  CpsEnv* e = env_of(env);
  Node* val = n->val.is_false() ? undefined_lit() : node_cast<Node>("cps-trans!-Return", n->val);
  Node* translated = cps_trans(val, e);
  Ref* target = get_current_return(e);
  if (target == nullptr) raise_at("cps-trans!", "no return point", Value::False(), node_location(n));
  return lambda_cps(k1(), apply_cps(translated, target));
}

Node* cps_trans_with(With* n, Value) {
  raise_at("cps-trans!", "With statement not supported yet!", class_name(n), node_location(n));
}

// function(R){ ⟦key⟧(SB) }, SB the clauses from cps_trans_switch_body;
// `break` leaves to R, `continue` reaches the enclosing loop.
Node* cps_trans_switch(Switch* n, Value env) {
  CpsEnv* e = env_of(env);
  Ref* r = gen_kvar();
  push_stack_break(e, r);
  Node* key = cps_trans(n->key, e);
  Continu* clauses = cps_trans_switch_body(e, n->cases, r);
  Cps_Code* result = lambda_cps(r, apply_cps(key, clauses));
  pop_stack_all_break(e);
  return result;
}

// A label takes effect on a loop only; it leaves no trace in the output.
Node* cps_trans_labeled(Labeled* n, Value env) {
  CpsEnv* e = env_of(env);
  if (isa<For>(n->body) || isa<While>(n->body) || isa<Do>(n->body)) set_label(e, n->id);
  return cps_trans(n->body, e);
}

}  // namespace

// ---- start-up -------------------------------------------------------------------------

void cpstrans_init() {
  static bool done = false;
  if (done) return;
  done = true;
  cps_env_init();
  Pass& p = cps_trans_x();
  p.attach<Program>(cps_trans_program);
  p.attach<Block>(cps_trans_block);
  p.attach<Ref>(cps_trans_ref);
  p.attach<This>(cps_trans_this);
  p.attach<NOP>(cps_trans_nop);
  p.attach<If>(cps_trans_if);
  p.attach<For>(cps_trans_for);
  p.attach<For_In>(cps_trans_for_in);
  p.attach<While>(cps_trans_while);
  p.attach<Do>(cps_trans_do);
  p.attach<Continue>(cps_trans_continue);
  p.attach<Break>(cps_trans_break);
  p.attach<Return>(cps_trans_return);
  p.attach<With>(cps_trans_with);
  p.attach<Switch>(cps_trans_switch);
  p.attach<Labeled>(cps_trans_labeled);
  p.attach<Vassig>(cps_trans_vassig);
  p.attach<Accsig>(cps_trans_accsig);
  p.attach<Vassig_op>(cps_trans_vassig_op);
  p.attach<Accsig_op>(cps_trans_accsig_op);
  p.attach<Named_Fun>(cps_trans_named_fun);
  p.attach<Var_Fun>(cps_trans_var_fun);
  p.attach<Sequence>(cps_trans_sequence);
  p.attach<Cond>(cps_trans_cond);
  p.attach<Binary>(cps_trans_binary);
  p.attach<Unary>(cps_trans_unary);
  p.attach<Postfix>(cps_trans_postfix);
  p.attach<New>(cps_trans_new_expr);
  p.attach<Access>(cps_trans_access);
  p.attach<Call>(cps_trans_call);
  p.attach<Pragma>(cps_trans_pragma);
  p.attach<Array>(cps_trans_array_lit);
  p.attach<Obj_Init>(cps_trans_obj_init);
  p.attach<Literal>(cps_trans_literal);
}

}  // namespace tarnwick
