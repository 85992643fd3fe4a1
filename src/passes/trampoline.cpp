// Trampoline insertion.
//
// Every Call-Cps and Call-Cont stands where a statement may stand; each
// is replaced by a return of the call.  A call of one argument is counted
// in the global _c_g and, once the counter reaches 40, suspended instead
// of made:
//   return (_c_g++, _c_g < 40 ? F(X) : new __Tramp(F, X));
// with the callee and the argument first stored in _t temporaries when
// writing them twice would evaluate them twice.  The program body becomes
// the prologue that makes the first call and bounces suspended calls
// until the result is no __Tramp.
//
// The walk is depth-first and bottom-up: every call draws its two _t
// names after all the calls inside it, in child order.
#include "passes/trampoline.h"

#include <string>

#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "passes/output_names.h"

namespace tarnwick {

// ---- shared nodes ------------------------------------------------------------

Node* (*make_trampoline_test)(Value call) = nullptr;

namespace {

Ref* counter_name;      // _c_g
Number* bound;          // 40
Ref* tramp_class_name;  // __Tramp
Ref* result_name;       // _res_or_tramp
long tvar_counter;      // of gen-tvar
Continu* empty_continuation;  // function(){}

Symbol* op_incr;
Symbol* op_less;
Symbol* op_instanceof;
TrampolineParts parts;

}  // namespace

Ref* gen_tvar() { return make_Ref(intern_generated(gen_letter::tvar, static_cast<size_t>(draw_tvars(1)))); }

long tvar_drawn() { return tvar_counter; }
void set_tvar_drawn(long drawn) { tvar_counter = drawn; }

long draw_tvars(long count) {
  const long first = tvar_counter + 1;
  tvar_counter += count;
  return first;
}

const TrampolineParts& trampoline_parts() { return parts; }

// ---- builders --------------------------------------------------------------------

namespace {

// The allocator of the tree's own trampoline tests.
struct InArena {
  template <class T>
  T* node() {
    return arena_new<T>();
  }
  Pair* cons(Value a, Value d) { return arena_new<Pair>(a, d); }
};

}  // namespace

bool simple_operand_p(Value node) { return Ref_p(node) || Literal_p(node); }

Var_Decl_List* new_init(Value var, Value val) {
  Node* lhs = node_cast<Node>("new-init", var);
  Node* rhs = node_cast<Node>("new-init", val);
  return make_Var_Decl_List(list({make_Init(lhs, rhs)}));
}

Node* make_trampoline_test_inlined(Value call) {
  Call* c = node_cast<Call>("make-trampoline-test-inlined", call);
  Value args = c->args;
  if (!args.is_pair() || !cdr(args).is_nil()) return make_Return(c);
  const long first = draw_tvars(2);
  InArena in_arena;
  auto name = [first](int i) { return make_Ref(intern_generated(gen_letter::tvar, static_cast<size_t>(first + i))); };
  return build_trampoline_test(c->fun, car(args), name, in_arena);
}

Block* make_trampoline_loop(Node* body) {
  Node* first_call = make_Call(body, list({empty_continuation}));
  Node* decls = make_Var_Decl_List(
      list({make_Init(counter_name, make_Number(Value::fixnum(0))), make_Init(result_name, first_call)}));
  Node* restart = make_Call(make_Access(result_name, make_String(Value(make_string("'restart'")))), Value::Nil());
  Node* loop = make_While(make_Binary(result_name, op_instanceof, tramp_class_name), make_Vassig(result_name, restart));
  return make_Block(list({decls, loop}));
}

// ---- methods -----------------------------------------------------------------------

namespace {

// Call-Cps and Call-Cont.
template <class C>
Node* trampoline_call(C* n, Value env) {
  trans_trampoline_x().walk(n, env);
  return make_trampoline_test(n);
}

Node* trampoline_program(Program* n, Value env) {
  trans_trampoline_x().walk(n, env);
  n->body = make_trampoline_loop(n->body);
  return n;
}

Node* trampoline_fun(Fun* n, Value env) { return trans_trampoline_x().walk(n, env); }

// Start-up: the shared nodes, the _t counter, then the methods.
void set_up(Pass<>& pass) {
  make_trampoline_test = make_trampoline_test_inlined;
  counter_name = make_Ref(output_name(OutputName::call_counter));
  bound = make_Number(Value::fixnum(40));
  tramp_class_name = make_Ref(output_name(OutputName::tramp));
  result_name = make_Ref(output_name(OutputName::result));
  tvar_counter = 0;
  empty_continuation = make_Continu(Value::Nil(), make_Block(Value::Nil()));
  op_incr = intern("++");
  op_less = intern("<");
  op_instanceof = intern("instanceof");
  parts = {counter_name, bound, tramp_class_name, op_incr, op_less};
  pass.attach<trampoline_call<Call_Cps>>();
  pass.attach<trampoline_call<Call_Cont>>();
  pass.attach<trampoline_program>();
  pass.attach<trampoline_fun>();
}

}  // namespace

// ---- the entry and the generic operation -----------------------------------

Pass<>& trans_trampoline_x() {
  static Pass<> pass("trans-trampoline!", set_up, Pass<>::walk_children, "trampoline!");
  return pass;
}

Node* trampoline_x(Value tree) { return trans_trampoline_x().run(tree, Value::False()); }

}  // namespace tarnwick
