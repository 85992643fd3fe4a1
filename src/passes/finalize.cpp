// Finalisation, the last pass before printing.
//
// Every translated source function (a Var-Fun) begins its body with
//   var _this = this;
// followed by its hoisted declaration list, when it has one; the
// program's hoisted list goes in front of the prologue.  No _this is
// declared at program level: the host runtime defines it there.  Each
// `var_decl` is moved into its statement list as it is and set to false,
// so nothing is printed twice.  Functions are finalised inside out.
#include "passes/finalize.h"

#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "passes/output_names.h"

namespace tarnwick {

// ---- shared nodes ------------------------------------------------------------

namespace {

Ref* this_var;   // _this
Ref* this_name;  // this

// var _this = this;  A new list for each function, of the shared names.
Var_Decl_List* this_declaration() { return make_Var_Decl_List(list({make_Init(this_var, this_name)})); }

}  // namespace

// ---- one node's finalisation -----------------------------------------------

void finalize_var_program(Var_Program* n) {
  if (n->var_decl.is_false()) return;
  Block* body = node_cast<Block>(expand_var_decl_x().method_name<Var_Program>(), n->body);
  body->stmts = cons(n->var_decl, body->stmts);
  n->var_decl = Value::False();
}

void finalize_var_fun(Var_Fun* n) {
  // An empty source function's body is the lone return of R(undefined).
  if (!isa<Block>(n->body)) n->body = make_Block(list({n->body}));
  auto* body = cast<Block>(n->body);
  Value stmts = body->stmts;
  if (n->var_decl.truthy()) stmts = cons(n->var_decl, stmts);
  body->stmts = cons(this_declaration(), stmts);
  n->var_decl = Value::False();
}

// ---- methods -----------------------------------------------------------------------

namespace {

Node* expand_var_program(Var_Program* n, Value env) {
  expand_var_decl_x().walk(n, env);
  finalize_var_program(n);
  return n;
}

Node* expand_var_fun(Var_Fun* n, Value env) {
  expand_var_decl_x().walk(n, env);
  finalize_var_fun(n);
  return n;
}

// Start-up: the shared names, then the methods.
void set_up(Pass<>& pass) {
  this_var = make_Ref(output_name(OutputName::this_));
  this_name = make_Ref(intern("this"));
  pass.attach<expand_var_program>();
  pass.attach<expand_var_fun>();
}

}  // namespace

// ---- the entry and the generic operation -----------------------------------

Pass<>& expand_var_decl_x() {
  static Pass<> pass("expand-var-decl!", set_up, Pass<>::walk_children, "finalize!");
  return pass;
}

Node* finalize_x(Value tree) { return expand_var_decl_x().run(tree, Value::False()); }

}  // namespace tarnwick
