// The administrative-redex optimisation.
//
// The CPS translation of an atomic expression is function(K){ K(x) },
// applied at once to its continuation C.  Bottom-up, each such
// application is replaced by the continuation call C(x): the continuation
// node and the argument list are moved, not copied, so every argument
// still runs exactly once.  Only a Call-Cps of a Cps-Code is reduced; a
// Call-Cont of a function, or a Call-Cps of a host entry point, stays.
#include "passes/optim_admin.h"

#include "core/error.h"
#include "core/list.h"

namespace tarnwick {

// ---- the redex test ------------------------------------------------------------

namespace {

// The element of a one-element list, or unset for any other list.
Value only_element(Value l) {
  if (!l.is_pair() || !cdr(l).is_nil()) return Value::Unset();
  return car(l);
}

}  // namespace

Value optimizable_p(Node* call) {
  if (!isa<Call_Cps>(call)) return Value::False();
  Node* fun = cast<Call_Cps>(call)->fun;
  if (!isa<Cps_Code>(fun)) return Value::False();
  auto* code = cast<Cps_Code>(fun);
  Value param = only_element(code->params);
  if (!Ref_p(param)) return Value::False();
  Symbol* k = cast<Ref>(param.as_node())->id;
  Block* body = node_cast<Block>("optimizable?", code->body);
  Value stmt = only_element(body->stmts);
  if (!Call_Cont_p(stmt)) return Value::False();
  auto* inner = cast<Call_Cont>(stmt.as_node());
  if (!isa<Ref>(inner->fun) || cast<Ref>(inner->fun)->id != k) return Value::False();
  return inner->args;
}

// ---- methods -----------------------------------------------------------------------

namespace {

Node* optim_admin_call_cps(Call_Cps* n, Value env) {
  optim_admin_x().walk(n, env);
  Value args = optimizable_p(n);
  if (args.is_false()) return n;
  Value continuation = only_element(n->args);
  if (continuation.is_unset()) raise("optim-admin!", "Wonder why this would happen?", Value::False());
  return make_Call_Cont(continuation.as_node(), args);
}

void set_up(Pass<>& pass) { pass.attach<optim_admin_call_cps>(); }

}  // namespace

// ---- the entry and the generic operation -----------------------------------

Pass<>& optim_admin_x() {
  static Pass<> pass("optim-admin!", set_up, Pass<>::walk_children, "optim-administrative!");
  return pass;
}

Node* optim_administrative_x(Value tree) { return optim_admin_x().run(tree, Value::False()); }

}  // namespace tarnwick
