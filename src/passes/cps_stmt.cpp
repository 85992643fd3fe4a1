// cps-trans! of the program and the statements.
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
#include "passes/cpstrans.h"

namespace tarnwick {

namespace {

// ---- the program and blocks ------------------------------------------------------

// The body (the block of the top-level statements) is replaced by its
// translation; the node itself is the result.
Node* cps_trans_program(Program* n, CpsEnv* env) {
  if (isa<Var_Program>(n)) check_declared_names(cast<Var_Program>(n)->var_decl, false);
  return cps_trans_x().walk(n, env);
}

// function(K){ ⟦s1⟧(function(V1){ ... K(undefined) }) }
Node* cps_trans_block(Block* n, CpsEnv* e) {
  Ref* k = gen_kvar();
  return lambda_cps(k, cps_trans_stmts(e, n->stmts, k));
}

// function(K){ K(undefined) }
Node* cps_trans_nop(NOP*, CpsEnv*) {
  Ref* k = gen_kvar();
  return lambda_cps(k, apply_cont(k, undefined_lit()));
}

Node* cps_trans_if(If* n, CpsEnv* env) { return translate_branches(n->test, n->then, n->else_, env); }

// ---- loops -------------------------------------------------------------------------

// function(R){ ⟦init⟧(F) }, F the loop from make_for_cont; an absent part
// becomes the literal true, in the node itself.
Node* cps_trans_for(For* n, CpsEnv* e) {
  const char* who = cps_trans_x().method_name<For>();
  Ref* r = gen_kvar();
  for (Value* part : {&n->init, &n->test, &n->incr})
    if (part->is_false()) *part = make_Bool(make_string("true"));
  Node* init = cps_trans_value(who, n->init, e);
  Continu* loop = make_for_cont(e, node_cast<Node>(who, n->test), node_cast<Node>(who, n->incr), n->body, r);
  return lambda_cps(r, apply_cps(init, loop));
}

Node* cps_trans_for_in(For_In* n, CpsEnv*) {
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
Node* cps_trans_while(While* n, CpsEnv* e) {
  LoopFrame loop = enter_test_loop(n->test, n->body, e);
  Named_Continu* head = lambda_ncont(loop.s, v1(), loop.round);
  Cps_Code* result = lambda_cps(loop.r, apply_cont(head, undefined_lit()));
  leave_loop(e);
  return result;
}

// function(R){ var S = function(_v1){ round }; ⟦body⟧′(S) }: the body is
// translated a second time for the first run, before any test.
Node* cps_trans_do(Do* n, CpsEnv* e) {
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

Node* cps_trans_continue(Continue* n, CpsEnv* env) {
  return jump(n, env, n->id, peek_continue, search_labeled_continue, "Invalid continue statement!");
}

Node* cps_trans_break(Break* n, CpsEnv* env) {
  return jump(n, env, n->id, peek_break, search_labeled_break, "Invalid break statement!");
}

// function(_k1){ ⟦val⟧(R) }: the statement's own continuation is ignored.
// `return;` hands on undefined.
Node* cps_trans_return(Return* n, CpsEnv* e) {
  Node* val = n->val.is_false() ? undefined_lit() : node_cast<Node>(cps_trans_x().method_name<Return>(), n->val);
  Node* translated = cps_trans(val, e);
  Ref* target = get_current_return(e);
  if (target == nullptr) raise_at("cps-trans!", "no return point", Value::False(), node_location(n));
  return lambda_cps(k1(), apply_cps(translated, target));
}

Node* cps_trans_with(With* n, CpsEnv*) {
  raise_at("cps-trans!", "With statement not supported yet!", class_name(n), node_location(n));
}

// function(R){ ⟦key⟧(SB) }, SB the clauses from cps_trans_switch_body;
// `break` leaves to R, `continue` reaches the enclosing loop.
Node* cps_trans_switch(Switch* n, CpsEnv* e) {
  Ref* r = gen_kvar();
  push_stack_break(e, r);
  Node* key = cps_trans(n->key, e);
  Continu* clauses = cps_trans_switch_body(e, n->cases, r);
  Cps_Code* result = lambda_cps(r, apply_cps(key, clauses));
  pop_stack_all_break(e);
  return result;
}

// A label takes effect on a loop only; it leaves no trace in the output.
Node* cps_trans_labeled(Labeled* n, CpsEnv* e) {
  if (isa<For>(n->body) || isa<While>(n->body) || isa<Do>(n->body)) set_label(e, n->id);
  return cps_trans(n->body, e);
}

}  // namespace

// ---- the methods' attachment -----------------------------------------------------

void attach_cps_stmt_methods(Pass<CpsEnv>& p) {
  p.attach<cps_trans_program>();
  p.attach<cps_trans_block>();
  p.attach<cps_trans_nop>();
  p.attach<cps_trans_if>();
  p.attach<cps_trans_for>();
  p.attach<cps_trans_for_in>();
  p.attach<cps_trans_while>();
  p.attach<cps_trans_do>();
  p.attach<cps_trans_continue>();
  p.attach<cps_trans_break>();
  p.attach<cps_trans_return>();
  p.attach<cps_trans_with>();
  p.attach<cps_trans_switch>();
  p.attach<cps_trans_labeled>();
}

}  // namespace tarnwick
