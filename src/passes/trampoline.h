// Trampoline insertion: every call of a continuation or a CPS function
// becomes a return; one-argument calls are counted in _c_g and suspended
// as __Tramp objects at 40; the program body is wrapped in the bounce
// loop.  Changes the tree in place.
#pragma once

#include "ast/nodes.h"
#include "core/arena.h"
#include "core/error.h"
#include "core/value.h"
#include "walk/pass.h"

namespace tarnwick {

// The entry: `tree` must be a Node (type error naming "trampoline!");
// returns trans-trampoline! of it.
Node* trampoline_x(Value tree);

// The generic operation trans-trampoline! (node, false): returns the node
// that replaces node in its parent.
// Its start-up makes the shared nodes and the _t generator.
Pass<>& trans_trampoline_x();

// What replaces a call of a continuation or a CPS function; bound to
// make_trampoline_test_inlined at start-up.
extern Node* (*make_trampoline_test)(Value call);

// `call` must be a Call (type error naming "make-trampoline-test-inlined").
// A call of other than one argument becomes `return call;`.  A call F(X)
// draws two _t names A and B, then gives
//   var A = F; var B = X; return (_c_g++, _c_g < 40 ? A(B) : new __Tramp(A, B));
// with F or X used directly (and its var left out) when it is a simple
// operand; the lone Return when neither needs a temporary, else a Block.
Node* make_trampoline_test_inlined(Value call);

// A Ref (any subclass) or a Literal (any subclass): safe to write twice.
bool simple_operand_p(Value node);

// `var VAR = VAL;`: a new Var-Decl-List of one new Init; both must be
// Nodes (type error naming "new-init").
Var_Decl_List* new_init(Value var, Value val);

// The program prologue around BODY, the program's CPS function:
//   var _c_g = 0, _res_or_tramp = BODY(function(){});
//   while (_res_or_tramp instanceof __Tramp) _res_or_tramp = _res_or_tramp['restart']();
Block* make_trampoline_loop(Node* body);

// A new Ref named _t1, _t2, ...: the counter belongs to the process.
Ref* gen_tvar();

// The _t numbers drawn so far, and drawing `count` more at once (their
// names are made only where they are used).
long tvar_drawn();
long draw_tvars(long count);
// Sets the counter back to `drawn` (for comparing two compiles in one
// process).
void set_tvar_drawn(long drawn);

// ---- the trampoline test, built with any allocator --------------------------

// The shared nodes every test uses (made by trampoline_init).
struct TrampolineParts {
  Ref* counter;      // _c_g
  Number* bound;     // 40
  Ref* tramp_class;  // __Tramp
  Symbol* op_incr;
  Symbol* op_less;
};
const TrampolineParts& trampoline_parts();

// Whether the test of a call of one argument, F(X), needs a temporary,
// and so comes out as a Block rather than a lone Return.
inline bool trampoline_test_is_block(Value f, Value x) { return !simple_operand_p(f) || !simple_operand_p(x); }

// The pieces of the test, built with `make` (`make.template node<T>()` a
// fresh T, `make.cons(a, d)` a new pair): `var VAR = VAL;`, and the return
// of the counted call of F to X.
template <class Make>
Var_Decl_List* build_trampoline_decl(Ref* var, Value val, Make& make) {
  auto* init = make.template node<Init>();
  init->lhs = var;
  init->rhs = node_cast<Node>("new-init", val);
  auto* decls = make.template node<Var_Decl_List>();
  decls->vars = make.cons(init, Value::Nil());
  return decls;
}

template <class Make>
Return* build_trampoline_return(Value f, Value x, Make& make) {
  const TrampolineParts& s = trampoline_parts();
  auto list1 = [&](Value a) { return make.cons(a, Value::Nil()); };
  auto list2 = [&](Value a, Value b) { return make.cons(a, list1(b)); };
  auto* test = make.template node<Binary>();
  test->lhs = s.counter;
  test->op = s.op_less;
  test->rhs = s.bound;
  auto* direct = make.template node<Call>();
  direct->fun = f.as_node();
  direct->args = list1(x);
  auto* suspended = make.template node<New>();
  suspended->class_ = s.tramp_class;
  suspended->args = list2(f, x);
  auto* incr = make.template node<Postfix>();
  incr->expr = s.counter;
  incr->op = s.op_incr;
  auto* choice = make.template node<Cond>();
  choice->test = test;
  choice->then = direct;
  choice->else_ = suspended;
  auto* seq = make.template node<Sequence>();
  seq->exprs = list2(incr, choice);
  auto* ret = make.template node<Return>();
  ret->val = seq;
  return ret;
}

// The test of make_trampoline_test_inlined for F(X): `name(0)` and
// `name(1)` give the Refs A and B, asked for only when used.
template <class Make, class Name>
Node* build_trampoline_test(Value f, Value x, Name&& name, Make& make) {
  Value stmts = Value::Nil();
  Pair* last = nullptr;
  auto push = [&](Node* stmt) {
    Pair* cell = make.cons(stmt, Value::Nil());
    if (last) last->cdr = cell; else stmts = cell;
    last = cell;
  };
  for (int i = 0; i < 2; ++i) {
    Value& operand = i == 0 ? f : x;
    if (simple_operand_p(operand)) continue;
    Ref* var = name(i);
    push(build_trampoline_decl(var, operand, make));
    operand = var;
  }
  Return* ret = build_trampoline_return(f, x, make);
  if (stmts.is_nil()) return ret;
  push(ret);
  auto* block = make.template node<Block>();
  block->stmts = stmts;
  return block;
}

}  // namespace tarnwick
