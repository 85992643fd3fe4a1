// cps-trans! of names, expressions and functions.  Each method draws its
// names first, in the order written, then translates its children in the
// order written, then builds its translation; a source leaf that the
// translation hands on (a name, a literal, an increment of a variable) is
// placed into the output as it is.
#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "passes/cps_build.h"
#include "passes/cps_env.h"
#include "passes/cpstrans.h"

namespace tarnwick {

namespace {

// ⟦e⟧(function(v){ body })
Call_Cps* then(Node* e, Ref* v, Value body) { return apply_cps(e, lambda_cont(v, body)); }

// function(K){ K(value) }, drawing K.
Cps_Code* hand_on(Node* value) {
  Ref* k = gen_kvar();
  return lambda_cps(k, apply_cont(k, value));
}

// Draws K, V, translates e: function(K){ ⟦e⟧(function(V){ last(K, V) }) }.
template <class Last>
Cps_Code* over_one(Node* e, CpsEnv* env, Last last) {
  Ref* k = gen_kvar();
  Ref* v = gen_var();
  Node* te = cps_trans(e, env);
  return lambda_cps(k, then(te, v, last(k, v)));
}

// Draws K, A, B, translates a then b:
// function(K){ ⟦a⟧(function(A){ ⟦b⟧(function(B){ last(K, A, B) }) }) }.
template <class Last>
Cps_Code* over_two(Node* a, Node* b, CpsEnv* env, Last last) {
  Ref* k = gen_kvar();
  Ref* va = gen_var();
  Ref* vb = gen_var();
  Node* ta = cps_trans(a, env);
  Node* tb = cps_trans(b, env);
  return lambda_cps(k, then(ta, va, then(tb, vb, last(k, va, vb))));
}

// The same with a third operand c and its name C.
template <class Last>
Cps_Code* over_three(Node* a, Node* b, Node* c, CpsEnv* env, Last last) {
  Ref* k = gen_kvar();
  Ref* va = gen_var();
  Ref* vb = gen_var();
  Ref* vc = gen_var();
  Node* ta = cps_trans(a, env);
  Node* tb = cps_trans(b, env);
  Node* tc = cps_trans(c, env);
  return lambda_cps(k, then(ta, va, then(tb, vb, then(tc, vc, last(k, va, vb, vc)))));
}

// The target of an assignment to a variable: a name, used as a source
// name may be.
Node* variable_target(Node* lhs, CpsEnv* env) {
  if (!isa<Ref>(lhs)) raise_at("cps-trans!", "Invalid assignment target!", class_name(lhs), node_location(lhs));
  check_name_use(lhs, env);
  return lhs;
}

// A source function: draws Q, R and one value name that is not used, and
// translates the body with a new environment whose return point is R:
// function(Q){ Q(__MAKEFUN(function(R, p1, ...){ ⟦body⟧(R) })) }.  With
// a name, that name is bound inside the translation, so the function can
// call itself:  function(Q){ var g; Q(g = __MAKEFUN(...)) }.
Cps_Code* translate_function(Var_Fun* f, Node* name) {
  check_param_names(f->params);
  check_declared_names(f->var_decl, true);
  Ref* q = gen_kvar();
  Ref* r = gen_kvar();
  gen_var();
  Node* body = cps_trans(f->body, return_env(r));
  Var_Fun* code = make_Var_Fun(cons(r, f->params), apply_cps(body, r), f->var_decl);
  Call* made = make_Call(host().makefun, list({code}));
  if (name == nullptr) return lambda_cps(q, apply_cont(q, made));
  Vassig* bind = make_Vassig(name, made);
  return lambda_cps(q, list({make_Var_Decl_List(list({name})), apply_cont(q, bind)}));
}

// The operators that translate apart from the others.
struct Ops {
  Symbol* and_ = intern("&&");
  Symbol* or_ = intern("OR");
  Symbol* incr = intern("++");
  Symbol* decr = intern("--");
  Symbol* delete_ = intern("delete");
  Symbol* typeof_ = intern("typeof");
};
const Ops& ops() {
  static const Ops the_ops;
  return the_ops;
}

// ---- names -----------------------------------------------------------------------

Node* cps_trans_ref(Ref* n, CpsEnv* e) {
  // The host names (`_this` for `this`) are the output's own.
  if (!isa<Lib_Binding>(n)) check_name_use(n, e);
  return hand_on(n);
}

Node* cps_trans_this(This*, CpsEnv* env) { return cps_trans(host().this_, env); }

// ---- assignments -------------------------------------------------------------------

// function(K){ ⟦rhs⟧(function(V){ x = V; K(V) }) }
Node* cps_trans_vassig(Vassig* n, CpsEnv* e) {
  Node* x = variable_target(n->lhs, e);
  return over_one(n->rhs, e, [&](Ref* k, Ref* v) { return list({make_Vassig(x, v), apply_cont(k, v)}); });
}

// function(K){ ⟦o⟧(function(A){ ⟦p⟧(function(B){ ⟦rhs⟧(function(C){
// __ACCSIG(K, A, B, C) }) }) }) }
Node* cps_trans_accsig(Accsig* n, CpsEnv* e) {
  Access* target = node_cast<Access>(cps_trans_x().method_name<Accsig>(), n->lhs);
  return over_three(target->obj, target->field, n->rhs, e, [](Ref* k, Ref* a, Ref* b, Ref* c) {
    return apply_cps(host().accsig, list({k, a, b, c}));
  });
}

// function(K){ ⟦rhs⟧(function(V){ K(x op= V) }) }
Node* cps_trans_vassig_op(Vassig_op* n, CpsEnv* e) {
  Node* x = variable_target(n->lhs, e);
  return over_one(n->rhs, e, [&](Ref* k, Ref* v) { return apply_cont(k, make_Vassig_op(x, v, n->op)); });
}

// function(K){ ⟦o⟧(function(A){ ⟦p⟧(function(B){ ⟦rhs⟧(function(C){
// K(A[B] op= C) }) }) }) }
Node* cps_trans_accsig_op(Accsig_op* n, CpsEnv* e) {
  Access* target = node_cast<Access>(cps_trans_x().method_name<Accsig_op>(), n->lhs);
  return over_three(target->obj, target->field, n->rhs, e, [&](Ref* k, Ref* a, Ref* b, Ref* c) {
    return apply_cont(k, make_Accsig_op(make_Access(a, b), c, n->op));
  });
}

// ---- functions -----------------------------------------------------------------------

Node* cps_trans_named_fun(Named_Fun* n, CpsEnv* e) {
  if (!isa<Var_Fun>(n->fun)) return cps_trans(n->fun, e);  // not a source function
  if (n->name != nullptr) check_function_name(n->name);
  return translate_function(cast<Var_Fun>(n->fun), n->name);
}

// The body does not see the enclosing environment.
Node* cps_trans_var_fun(Var_Fun* n, CpsEnv*) {
  return translate_function(n, nullptr);
}

// ---- operators -----------------------------------------------------------------------

// function(K){ ⟦e1⟧(function(V1){ ... K(Vn) }) }
Node* cps_trans_sequence(Sequence* n, CpsEnv* e) {
  Ref* k = gen_kvar();
  return lambda_cps(k, cps_trans_exprs(e, n->exprs, k));
}

Node* cps_trans_cond(Cond* n, CpsEnv* env) { return translate_branches(n->test, n->then, n->else_, env); }

// Both operands run, left first, then the operator: K(A op B).  `&&` and
// `||` run their right operand only when the left one does not decide:
// for `&&`  function(K){ ⟦lhs⟧(function(A){ if (A) ⟦rhs⟧(K) else K(A) }) },
// for `||` the branches swapped (B is drawn all the same).
Node* cps_trans_binary(Binary* n, CpsEnv* e) {
  bool is_and = n->op == ops().and_;
  if (is_and || n->op == ops().or_) {
    Ref* k = gen_kvar();
    Ref* a = gen_var();
    gen_var();
    Node* lhs = cps_trans(n->lhs, e);
    Node* rhs = cps_trans(n->rhs, e);
    Node* go_on = apply_cps(rhs, k);
    Node* done = apply_cont(k, a);
    If* branch = make_If(a, is_and ? go_on : done, is_and ? done : go_on);
    return lambda_cps(k, then(lhs, a, branch));
  }
  return over_two(n->lhs, n->rhs, e, [&](Ref* k, Ref* a, Ref* b) { return apply_cont(k, make_Binary(a, n->op, b)); });
}

// On a property: ++o[p] and delete o[p] act on the property of the
// operands' values, K(op A[B]).  On a name: ++x, typeof x and delete x are
// handed on as they are, K(op x), so the variable itself changes and an
// undeclared x is no error for typeof.  Otherwise the operand's value:
// K(op V), except that delete of a value is true.
Node* cps_trans_unary(Unary* n, CpsEnv* e) {
  bool is_delete = n->op == ops().delete_;
  bool on_place = n->op == ops().incr || n->op == ops().decr || is_delete;
  if (on_place && isa<Access>(n->expr)) {
    auto* o = cast<Access>(n->expr);
    return over_two(o->obj, o->field, e,
                    [&](Ref* k, Ref* a, Ref* b) { return apply_cont(k, make_Unary(n->op, make_Access(a, b))); });
  }
  if ((on_place || n->op == ops().typeof_) && isa<Ref>(n->expr)) {
    check_name_use(n->expr, e);
    return hand_on(n);
  }
  return over_one(n->expr, e, [&](Ref* k, Ref* v) {
    Node* value = is_delete ? static_cast<Node*>(true_lit()) : make_Unary(n->op, v);
    return apply_cont(k, value);
  });
}

// o[p]++: K(A[B] op); x++: K(x++), the node itself.
Node* cps_trans_postfix(Postfix* n, CpsEnv* e) {
  if (isa<Access>(n->expr)) {
    auto* o = cast<Access>(n->expr);
    return over_two(o->obj, o->field, e,
                    [&](Ref* k, Ref* a, Ref* b) { return apply_cont(k, make_Postfix(make_Access(a, b), n->op)); });
  }
  if (isa<Ref>(n->expr)) {
    check_name_use(n->expr, e);
    return hand_on(n);
  }
  raise_at("cps-trans!", "Missing case in Postfix.cps-trans!", Value::False(), node_location(n));
}

// ---- `new`, property access, calls -------------------------------------------------------

// function(K){ ⟦class⟧(function(N_0){ ⟦a1⟧(function(N_1){ ... __NEW(K, N_0, N_1, ...) }) }) }
Node* cps_trans_new_expr(New* n, CpsEnv* e) {
  Ref* k = gen_kvar();
  Ref* slots = gen_var();
  Node* cls = cps_trans(n->class_, e);
  return lambda_cps(k, apply_cps(cls, cps_trans_new(e, n->args, slots, 0, k)));
}

// function(K){ ⟦o⟧(function(A){ ⟦p⟧(function(B){ __ACCESS(K, A, B) }) }) }
Node* cps_trans_access(Access* n, CpsEnv* env) {
  return over_two(n->obj, n->field, env, [](Ref* k, Ref* a, Ref* b) {
    return apply_cps(host().access, list({k, a, b}));
  });
}

// A method call o[p](...): the object and the key into slots 0 and 1,
// the arguments from slot 2, __METHODCALL(K, N_0, N_1, ...); any other
// call: the callee into slot 0, __FUNCALL(K, N_0, ...).
Node* cps_trans_call(Call* n, CpsEnv* e) {
  Ref* k = gen_kvar();
  Ref* slots = gen_var();
  if (isa<Access>(n->fun)) {
    auto* callee = cast<Access>(n->fun);
    Node* o = cps_trans(callee->obj, e);
    Node* p = cps_trans(callee->field, e);
    Continu* rest = cps_trans_method_call(e, n->args, slots, 1, k);
    return lambda_cps(k, then(o, extend_var(slots, 0), apply_cps(p, rest)));
  }
  Node* f = cps_trans(n->fun, e);
  return lambda_cps(k, apply_cps(f, cps_trans_fun_call(e, n->args, slots, 0, k)));
}

Node* cps_trans_pragma(Pragma* n, CpsEnv*) {
  raise("cps-trans!", "Finally I can see what is a Pragma node in Javascript", class_name(n));
}

// ---- literals ------------------------------------------------------------------------------

Node* cps_trans_array_lit(Array* n, CpsEnv* e) {
  Ref* k = gen_kvar();
  Ref* slots = gen_var();
  return lambda_cps(k, cps_trans_array(e, n->els, slots, 0, k, n));
}

Node* cps_trans_obj_init(Obj_Init* n, CpsEnv* e) {
  Ref* k = gen_kvar();
  Ref* slots = gen_var();
  return lambda_cps(k, cps_trans_inits(e, n->inits, slots, 0, k, n));
}

// function(K){ K(lit) }
Node* cps_trans_literal(Literal* n, CpsEnv*) {
  return hand_on(n);
}

}  // namespace

// ---- the methods' attachment -----------------------------------------------------

void attach_cps_expr_methods(Pass<CpsEnv>& p) {
  p.attach<cps_trans_ref>();
  p.attach<cps_trans_this>();
  p.attach<cps_trans_vassig>();
  p.attach<cps_trans_accsig>();
  p.attach<cps_trans_vassig_op>();
  p.attach<cps_trans_accsig_op>();
  p.attach<cps_trans_named_fun>();
  p.attach<cps_trans_var_fun>();
  p.attach<cps_trans_sequence>();
  p.attach<cps_trans_cond>();
  p.attach<cps_trans_binary>();
  p.attach<cps_trans_unary>();
  p.attach<cps_trans_postfix>();
  p.attach<cps_trans_new_expr>();
  p.attach<cps_trans_access>();
  p.attach<cps_trans_call>();
  p.attach<cps_trans_pragma>();
  p.attach<cps_trans_array_lit>();
  p.attach<cps_trans_obj_init>();
  p.attach<cps_trans_literal>();
}

}  // namespace tarnwick
