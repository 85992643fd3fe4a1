// The pieces the CPS transformation builds its output from: the node
// builders, and the helpers that translate the list-shaped parts of the
// tree (statements, operands, arguments, elements, properties) and the
// compound parts of `for` and `switch`.
//
// Shapes below are written as the JavaScript they print as; ⟦x⟧ is the
// translation of x (a function of its continuation), K, N, W ... drawn
// names, N_i slot i of N (passes/cps_env.h).  A name drawn by a helper is
// drawn before the children it translates; children are translated in
// list order, each before the next one's names are drawn.
#pragma once

#include "ast/nodes.h"
#include "core/value.h"
#include "passes/cps_env.h"

namespace tarnwick {

// ---- builders ------------------------------------------------------------------
// A `params` or `body` (statements) or `args` that is a single node
// stands for the one-element list of it.  None draws a name.

Cps_Code* lambda_cps(Value params, Value body);  // a translation: function(K){ ... }
Continu* lambda_cont(Value params, Value body);  // any other function of the output
Named_Continu* lambda_ncont(Node* name, Value params, Value body);
Call_Cps* apply_cps(Node* f, Value args);
Call_Cont* apply_cont(Node* k, Value args);

// A new `undefined` (the integer 0) and a new `true`.
Undefined* undefined_lit();
Bool* true_lit();

// ---- translation -----------------------------------------------------------------

// cps-trans! of n with env.
Node* cps_trans(Node* n, CpsEnv* env);
// The same for a value that must be a Node (type error naming `who`).
Node* cps_trans_value(const char* who, Value v, CpsEnv* env);

// The translation of a choice (`if`, `?:`): draws K, V, translates test,
// then, else:
// function(K){ ⟦test⟧(function(V){ if (V) ⟦then⟧(K) else ⟦else⟧(K) }) }.
Cps_Code* translate_branches(Node* test, Node* then, Node* else_, CpsEnv* env);

// One round of a loop whose break target is brk and continue target cont,
// v the name its test's value gets: enters the loop (passes/cps_env.h),
// translates test then body, and gives
// ⟦test⟧(function(v){ if (v) ⟦body⟧(cont) else brk(undefined) }).
// The caller leaves the loop when it has translated the rest.
Call_Cps* translate_loop_round(CpsEnv* env, Ref* brk, Ref* cont, Ref* v, Node* test, Node* body);

// ---- helpers -----------------------------------------------------------------------

// ⟦s1⟧(function(V1){ ... ⟦sn⟧(function(Vn){ k(undefined) }) }), drawing
// V1, those of s1, ..., Vn, those of sn, then one more value name that is
// not used; for no statements k(undefined).
Node* cps_trans_stmts(CpsEnv* env, Value stmts, Ref* k);

// A program compiled in parts (driver/parts.h): on this thread, the
// translation of the list `stmts` (the first cell decides; false for
// none) ends where the list does, in part_hole(), instead of calling K:
// the next part's translation goes there. The hole is one node, made at
// start-up.
void set_open_statements(Value stmts);
NOP* part_hole();

// The continuation of a `for` loop's init: draws H, I, V, enters the loop
// (break to k, continue to I), translates test, body, incr, leaves it:
// function(V){ var H = function(_v1){ ⟦test⟧(function(V){ if (V)
// ⟦body⟧(I) else k(undefined) }) }, I = function(_v1){ ⟦incr⟧(H) };
// H(undefined) }.
Continu* make_for_cont(CpsEnv* env, Node* test, Node* incr, Node* body, Ref* k);

// The continuation of a `switch` key: draws Y, W, translates every
// clause body in clause order, then the case chain:
// function(Y){ var W_0 = function(_v1){ ⟦body_0⟧(W_1) }, ...; var W_n = k;
// chain }; with no clauses function(Y){ k(Y) }.
Continu* cps_trans_switch_body(CpsEnv* env, Value cases, Ref* k);
// The chain of case tests from clause i, one P drawn per step:
// ⟦e_i⟧(function(P){ if (Y === P) W_i(undefined) else rest }); a
// `default` is skipped and remembered in d (kNoDefault: none), the end is
// W_d(undefined) or k(undefined).
constexpr long kNoDefault = -1;
Node* cps_trans_switch_cases(CpsEnv* env, Value cases, long i, Ref* k, Ref* y, Ref* w, long d);

// ⟦e1⟧(function(V1){ ... ⟦en⟧(function(Vn){ k(Vn) }) }); exprs must be a
// non-empty list (type error naming "cps-trans-exprs", "pair").
Node* cps_trans_exprs(CpsEnv* env, Value exprs, Ref* k);

// Argument chains from slot i, no name drawn:
// function(N_i){ ⟦a⟧(function(N_i+1){ ... E(k, N_0, ..., N_m) }) } with E
// __FUNCALL, __METHODCALL or __NEW.
Continu* cps_trans_fun_call(CpsEnv* env, Value args, Ref* n, long i, Ref* k);
Continu* cps_trans_method_call(CpsEnv* env, Value args, Ref* n, long i, Ref* k);
Continu* cps_trans_new(CpsEnv* env, Value args, Ref* n, long i, Ref* k);

// ⟦e_i⟧(function(N_i){ ... k([N_i, ...]) }): the rebuilt array keeps the
// source elements' indices and the source length, so holes survive.
Node* cps_trans_array(CpsEnv* env, Value els, Ref* n, long i, Ref* k, Array* node);
// ⟦v_i⟧(function(N_i){ ... k({name_0: N_0, ...}) }), the property names
// being node's own name nodes.
Node* cps_trans_inits(CpsEnv* env, Value inits, Ref* n, long i, Ref* k, Obj_Init* node);

}  // namespace tarnwick
