/*
 * Builds the trees of the CPS output: small wrappers turn single nodes into the lists that the
 * node constructors take, and the list helpers walk a source list, translate its members through
 * cps_trans and link the results into one nested chain. Names are drawn from running counters
 * along the way, so the order of the draws and of the calls to cps_trans decides the names in the
 * output. The environment is passed down to the children; around a loop its targets are pushed
 * before the children are translated and popped once the loop's last piece is done.
 */
#include "passes/cps_build.h"

#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "passes/cpstrans.h"

namespace tarnwick {

// ---- builders ------------------------------------------------------------------

namespace {

// A list is handed on as the same cells, not as a copy. The chains below depend on that: the cell
// a Hole points to has to be the one that ends up inside the finished node.
Value as_list(Value v) { return v.is_list() ? v : cons(v, Value::Nil()); }

}  // namespace

Cps_Code* lambda_cps(Value params, Value body) { return make_Cps_Code(as_list(params), make_Block(as_list(body))); }

Continu* lambda_cont(Value params, Value body) { return make_Continu(as_list(params), make_Block(as_list(body))); }

Named_Continu* lambda_ncont(Node* name, Value params, Value body) {
  return make_Named_Continu(name, lambda_cont(params, body));
}

Call_Cps* apply_cps(Node* f, Value args) { return make_Call_Cps(f, as_list(args)); }
Call_Cont* apply_cont(Node* k, Value args) { return make_Call_Cont(k, as_list(args)); }

Undefined* undefined_lit() { return make_Undefined(Value::fixnum(0)); }
Bool* true_lit() { return make_Bool(Value::True()); }

// ---- translation -----------------------------------------------------------------

Node* cps_trans(Node* n, CpsEnv* env) { return cps_trans_x()(n, env); }

Node* cps_trans_value(const char* who, Value v, CpsEnv* env) { return cps_trans(node_cast<Node>(who, v), env); }

Cps_Code* translate_branches(Node* test, Node* then, Node* else_, CpsEnv* env) {
  Ref* k = gen_kvar();
  Ref* v = gen_var();
  // The translations stand in statements of their own because C++ leaves the evaluation order of
  // call arguments open, and that order would decide which names the children draw.
  Node* t = cps_trans(test, env);
  Node* a = cps_trans(then, env);
  Node* b = cps_trans(else_, env);
  // Both branches refer to the continuation by its name k, so its code is not copied into them.
  If* branch = make_If(v, apply_cps(a, k), apply_cps(b, k));
  return lambda_cps(k, apply_cps(t, lambda_cont(v, branch)));
}

Call_Cps* translate_loop_round(CpsEnv* env, Ref* brk, Ref* cont, Ref* v, Node* test, Node* body) {
  // Has to come before the two translations: a jump inside them needs its targets on the stacks,
  // and the pending label must be gone before a loop nested in the body could take it.
  enter_loop(env, brk, cont);
  Node* t = cps_trans(test, env);
  Node* b = cps_trans(body, env);
  If* branch = make_If(v, apply_cps(b, cont), apply_cont(brk, undefined_lit()));
  return apply_cps(t, lambda_cont(v, branch));
}

// ---- helpers -----------------------------------------------------------------------
//
// Each chain is built front to back in one loop: every step leaves a hole
// (the one statement of a continuation's body, the argument of a call, the
// else of a case test) that the next step fills.  The loops keep the
// order of draws and translations of a recursion over the list while the
// C++ stack stays flat however long the list.

namespace {

// A place in a half-built tree that a later step fills. One of the two pointers must be set before
// fill runs; if both were, the list cell would win.
struct Hole {
  Value* cell = nullptr;   // a list cell's car
  Node** field = nullptr;  // or a node field
  void fill(Node* n) const {
    if (cell)
      *cell = n;
    else
      *field = n;
  }
};

// A one-element list whose element is still to come, and the hole there.
Value pending_list(Hole* hole) {
  // False is a placeholder that fill overwrites. The hole points into the pair itself, not into
  // the local l, so it outlives this call.
  Value l = cons(Value::False(), Value::Nil());
  *hole = Hole{&l.as_pair()->car, nullptr};
  return l;
}

}  // namespace

namespace {

// The statement list that another part of the program continues, on
// this thread, while there is one.
thread_local Value open_statements = Value::False();

}  // namespace

NOP* part_hole() {
  static NOP* const hole = make_NOP();
  return hole;
}

void set_open_statements(Value stmts) { open_statements = stmts; }

Node* cps_trans_stmts(CpsEnv* env, Value stmts, Ref* k) {
  Node* result = nullptr;
  Hole hole{nullptr, &result};
  // Decided once, from the list as it was passed in. An empty list is never open, even when
  // nothing is registered.
  const bool open = stmts.is_pair() && stmts == open_statements;
  for (Value l = stmts;; l = cdr(l)) {
    // Tested before the draw below, so an open list leaves out the spare last name. Three
    // statements cut into an open two and a closing one draw 2 and then 1 + 1 names here, the same
    // 4 as in one piece.
    if (open && !l.is_pair()) {
      hole.fill(part_hole());
      return result;
    }
    Ref* v = gen_var();
    if (!l.is_pair()) {
      hole.fill(apply_cont(k, undefined_lit()));
      return result;
    }
    Node* s = cps_trans_value("cps-trans-stmts", car(l), env);
    Hole next;
    // For s1, s2 the first round stores ⟦s1⟧(function(V1){ · }) in result, the second puts
    // ⟦s2⟧(function(V2){ · }) at the dot, and the end of the list puts k(undefined) at the last
    // dot.
    hole.fill(apply_cps(s, lambda_cont(v, pending_list(&next))));
    hole = next;
  }
}

Continu* make_for_cont(CpsEnv* env, Node* test, Node* incr, Node* body, Ref* k) {
  Ref* h = gen_kvar();
  Ref* i = gen_kvar();
  Ref* v = gen_var();
  // The continue target is i, not h, so that a `continue` still runs the increment before the next
  // test.
  Call_Cps* round = translate_loop_round(env, k, i, v, test, body);
  Node* inc = cps_trans(incr, env);
  Continu* head = lambda_cont(v1(), round);
  Continu* step = lambda_cont(v1(), apply_cps(inc, h));
  // The two functions name each other, so both are bound in one declaration ahead of the call
  // h(undefined) that starts the first round.
  Var_Decl_List* decls = make_Var_Decl_List(list({make_Init(h, head), make_Init(i, step)}));
  Continu* f = lambda_cont(v, list({decls, apply_cont(h, undefined_lit())}));
  leave_loop(env);
  return f;
}

Continu* cps_trans_switch_body(CpsEnv* env, Value cases, Ref* k) {
  constexpr const char* who = "cps-trans-switch-body";
  Ref* y = gen_var();
  Ref* w = gen_var();
  if (!cases.is_pair()) return lambda_cont(y, apply_cont(k, y));
  ListBuilder clauses;
  long i = 0;
  for (Value l = cases; l.is_pair(); l = cdr(l), ++i) {
    Value clause = car(l);
    Node* body = Case_p(clause) ? cast<Case>(clause.as_node())->body : node_cast<Default>(who, clause)->body;
    Ref* slot = extend_var(w, i);
    Node* translated = cps_trans(body, env);
    // Falling through is the normal exit of a clause: its body continues with the next slot. With
    // two clauses, W_0 runs body_0 and goes to W_1, W_1 runs body_1 and goes to W_2, and W_2 is k.
    Continu* run = lambda_cont(v1(), apply_cps(translated, extend_var(w, i + 1)));
    clauses.push(make_Init(slot, run));
  }
  // After the loop i is the number of clauses, the slot that the last clause continues with.
  Var_Decl_List* end = make_Var_Decl_List(list({make_Init(extend_var(w, i), k)}));
  Node* chain = cps_trans_switch_cases(env, cases, 0, k, y, w, kNoDefault);
  return lambda_cont(y, list({make_Var_Decl_List(clauses.done()), end, chain}));
}

Node* cps_trans_switch_cases(CpsEnv* env, Value cases, long i, Ref* k, Ref* y, Ref* w, long d) {
  static Symbol* const strict_equal = intern("===");
  Node* result = nullptr;
  Hole hole{nullptr, &result};
  for (Value l = cases;; l = cdr(l), ++i) {
    Ref* p = gen_var();
    if (!l.is_pair()) {
      Node* target = d == kNoDefault ? k : extend_var(w, d);
      hole.fill(apply_cont(target, undefined_lit()));
      return result;
    }
    // No test is built for a default, so the hole stays as it is and the next clause fills it. For
    // case a, default, case b the chain tests a (W_0), then b (W_2), and ends in W_1(undefined):
    // the default is taken after all tests fail, wherever it stands.
    if (!Case_p(car(l))) {
      d = i;
      continue;
    }
    Node* e = cps_trans(cast<Case>(car(l).as_node())->expr, env);
    // The else branch is null until the next round, or the end of the list, fills it through the
    // hole.
    If* test = make_If(make_Binary(y, strict_equal, p), apply_cont(extend_var(w, i), undefined_lit()), nullptr);
    hole.fill(apply_cps(e, lambda_cont(p, test)));
    hole = Hole{nullptr, &test->else_};
  }
}

Node* cps_trans_exprs(CpsEnv* env, Value exprs, Ref* k) {
  constexpr const char* who = "cps-trans-exprs";
  Node* result = nullptr;
  Hole hole{nullptr, &result};
  for (Value l = exprs;; l = cdr(l)) {
    Ref* v = gen_var();
    // Can fail in the first round alone, for an empty list: later rounds are reached after the
    // check below has seen another pair.
    if (!l.is_pair()) type_error(who, "pair", l);
    Node* e = cps_trans_value(who, car(l), env);
    if (!cdr(l).is_pair()) {
      hole.fill(apply_cps(e, lambda_cont(v, apply_cont(k, v))));
      return result;
    }
    Hole next;
    hole.fill(apply_cps(e, lambda_cont(v, pending_list(&next))));
    hole = next;
  }
}

namespace {

// The argument chain shared by calls, method calls and `new`, ending in
// the host entry point `entry`.
Continu* argument_chain(const char* who, Lib_Binding* entry, CpsEnv* env, Value args, Ref* n, long i, Ref* k) {
  Node* result = nullptr;
  Hole hole{nullptr, &result};
  for (Value l = args;; l = cdr(l), ++i) {
    Ref* slot = extend_var(n, i);
    if (!l.is_pair()) {
      ListBuilder call_args;
      call_args.push(k);
      // Counts from slot 0, not from the i passed in, so the caller must have bound the slots
      // below it. A method call starts at 1 with the object already in N_0; with one argument the
      // key is N_1, the argument N_2, and the entry gets k, N_0, N_1, N_2.
      for (long j = 0; j <= i; ++j) call_args.push(extend_var(n, j));
      hole.fill(lambda_cont(slot, apply_cps(entry, call_args.done())));
      return cast<Continu>(result);
    }
    Node* a = cps_trans_value(who, car(l), env);
    Hole next;
    hole.fill(lambda_cont(slot, apply_cps(a, pending_list(&next))));
    hole = next;
  }
}

}  // namespace

Continu* cps_trans_fun_call(CpsEnv* env, Value args, Ref* n, long i, Ref* k) {
  return argument_chain("cps-trans-fun-call", host().funcall, env, args, n, i, k);
}

Continu* cps_trans_method_call(CpsEnv* env, Value args, Ref* n, long i, Ref* k) {
  return argument_chain("cps-trans-method-call", host().methodcall, env, args, n, i, k);
}

Continu* cps_trans_new(CpsEnv* env, Value args, Ref* n, long i, Ref* k) {
  return argument_chain("cps-trans-new", host().new_, env, args, n, i, k);
}

namespace {

// The chain of an aggregate literal from slot i:
// ⟦x_i⟧(function(N_i){ ... ⟦x_m⟧(function(N_m){ HOLE }) }), x_j the part
// of element j that `part` gives; the result goes to *result, and the hole
// for the literal's value is returned.
template <class Part>
Hole slot_chain(CpsEnv* env, Value els, Ref* n, long i, Node** result, Part part) {
  // With no elements this first hole is returned as it is, and the literal's value then becomes
  // the whole of *result.
  Hole hole{nullptr, result};
  for (Value l = els; l.is_pair(); l = cdr(l), ++i) {
    Node* x = cps_trans(part(car(l)), env);
    Hole next;
    hole.fill(apply_cps(x, lambda_cont(extend_var(n, i), pending_list(&next))));
    hole = next;
  }
  return hole;
}

}  // namespace

Node* cps_trans_array(CpsEnv* env, Value els, Ref* n, long i, Ref* k, Array* node) {
  constexpr const char* who = "cps-trans-array";
  Node* result = nullptr;
  Hole end = slot_chain(env, els, n, i, &result, [](Value el) { return node_cast<Array_Element>(who, el)->expr; });
  ListBuilder values;
  // slot_chain advanced its own copy of i, so this loop runs over the same slots again. The
  // unchecked-looking cast follows the node_cast that the chain has applied to the same elements.
  for (Value l = els; l.is_pair(); l = cdr(l), ++i)
    values.push(make_Array_Element(cast<Array_Element>(car(l).as_node())->index, extend_var(n, i)));
  end.fill(apply_cont(k, make_Array(values.done(), node->len)));
  return result;
}

Node* cps_trans_inits(CpsEnv* env, Value inits, Ref* n, long i, Ref* k, Obj_Init* node) {
  constexpr const char* who = "cps-trans-inits";
  Node* result = nullptr;
  Hole end = slot_chain(env, inits, n, i, &result, [](Value el) { return node_cast<Property_Init>(who, el)->val; });
  ListBuilder members;
  long j = 0;
  // Rebuilds from the node's full list with slots from 0, while the chain binds `inits` from slot
  // i. The two agree when `inits` is the tail of node->inits that begins at element i, with any
  // earlier slots bound by the caller.
  for (Value l = node->inits; l.is_pair(); l = cdr(l), ++j)
    members.push(make_Property_Init(node_cast<Property_Init>(who, car(l))->name, extend_var(n, j)));
  end.fill(apply_cont(k, make_Obj_Init(members.done())));
  return result;
}

}  // namespace tarnwick
