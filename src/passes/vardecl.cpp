// The var-declaration normal form.
//
// Each scope (the program, every function) gets a fresh collector; the
// walk appends to it the Decl of every name declared directly in the
// scope, in source order, duplicates kept, and replaces
//   var a = 1, b, c = f();   by the expression statement   a = 1, c = f()
//   var b;                   by                            undefined
//   function f() { ... }     by                            f = function () { ... }
// The scope node is rebuilt as a Var-Program or Var-Fun whose `var_decl`
// is a Var-Decl-List of the collected names (or false), the very list the
// collector built; each Decl stands both there and as the left side of
// the assignment that replaced its declaration.
//
// Function declarations are hoisted with their values: in every
// statement list (program, function body, block) the assignments that
// replace declarations move to the front, in source order, so a function
// can be called before its declaration.  Those of a switch's case bodies
// all move into a block just before the switch, in source order, so they
// take effect whichever case the switch enters at.
#include "passes/vardecl.h"

#include "core/error.h"
#include "core/list.h"

namespace tarnwick {

namespace {

// ---- the declaration collector -------------------------------------------

struct DeclCollector : StructObj {
  static const StructType type;
  ListBuilder names;  // in source order, duplicates kept
  DeclCollector() : StructObj(&type) {}

  void add(Node* name) { names.push(name); }
  // The hoisted list of the scope: a Var-Decl-List of the names, or false.
  Value var_decl() const { return names.done().is_pair() ? Value(make_Var_Decl_List(names.done())) : Value::False(); }
};
const StructType DeclCollector::type{"var-decl-collector"};

DeclCollector* collector(const char* who, Value env) { return struct_cast<DeclCollector>(who, env); }

Node* nf_default(const PassBase&, Node* n, Value) {
  raise("var-decl-nf!", "var-decl-nf! can only be apply to program node or function node", class_name(n));
}

// The names an element of a `var` list declares: an Init's Decl, or the
// Decl itself.
Node* declared_name(Node* element) {
  if (isa<Init>(element)) return cast<Init>(element)->lhs;
  if (isa<Decl>(element)) return element;
  raise("var-decl-extract!", "Unknown type in list of vars", class_name(element));
}

}  // namespace

// ---- conversions -------------------------------------------------------------

Vassig* Init2Vassig(Value init) {
  Assig* a = node_cast<Assig>("Init2Vassig", init);
  return make_Vassig(a->lhs, a->rhs);
}

Vassig* FunBinding2Vassig(Node* fun_binding) {
  auto* b = cast<Fun_Binding>(fun_binding);
  return make_Vassig(b->lhs, b->rhs);
}

Ref* Decl2Ref(Value decl) { return make_Ref(node_cast<Ref>("Decl2Ref", decl)->id); }

namespace {

Node* extract(Node* n, Value env) { return var_decl_extract_x()(n, env); }
// For a part that may be any value: the checked entry, which wants a Node.
Value extract_any(Value v, Value env) { return var_decl_extract_x().checked(v, env); }

// ---- var-decl-nf! ------------------------------------------------------------

Node* nf_program(Program* n, Value) {
  auto* c = arena_new<DeclCollector>();
  extract(n->body, c);
  return make_Var_Program(n->body, c->var_decl());
}

Node* nf_fun(Fun* n, Value) {
  auto* c = arena_new<DeclCollector>();
  extract(n->body, c);
  return make_Var_Fun(n->params, n->body, c->var_decl());
}

// ---- var-decl-extract! ---------------------------------------------------------

Node* extract_for(For* n, Value env) {
  if (n->init.truthy()) n->init = extract_any(n->init, env);
  if (n->test.truthy()) n->test = extract_any(n->test, env);
  if (n->incr.truthy()) n->incr = extract_any(n->incr, env);
  n->body = extract(n->body, env);
  return n;
}

Node* extract_var_decl_list(Var_Decl_List* n, Value env) {
  var_decl_extract_x().walk(n, env);
  DeclCollector* c = collector(var_decl_extract_x().method_name<Var_Decl_List>(), env);
  ListBuilder assignments;
  for (Value l = n->vars; l.is_pair(); l = cdr(l)) {
    Node* element = car(l).as_node();
    c->add(declared_name(element));
    if (isa<Init>(element)) assignments.push(Init2Vassig(element));
  }
  if (assignments.done().is_nil()) assignments.push(make_Undefined(Value::fixnum(0)));
  return make_Sequence(assignments.done());
}

Node* extract_fun_binding(Fun_Binding* n, Value env) {
  var_decl_extract_x().walk(n, env);
  collector(var_decl_extract_x().method_name<Fun_Binding>(), env)->add(n->lhs);
  return FunBinding2Vassig(n);
}

Node* extract_for_in(For_In* n, Value env) {
  if (isa<Var_Decl_List>(n->lhs)) {
    Value vars = cast<Var_Decl_List>(n->lhs)->vars;
    if (!vars.is_pair()) type_error(var_decl_extract_x().method_name<For_In>(), "pair", vars);
    Node* list = n->lhs;
    n->lhs = Decl2Ref(declared_name(car(vars).as_node()));
    extract(list, env);  // collects the names; the assignments are dropped
  }
  n->obj = extract(n->obj, env);
  n->body = extract(n->body, env);
  return n;
}

Node* extract_return(Return* n, Value env) {
  if (n->val.truthy()) n->val = extract_any(n->val, env);
  return n;
}

Node* extract_fun(Fun* n, Value) { return var_decl_nf_x()(n, Value::False()); }

// A statement list: each statement rewritten in place, then the
// assignments that replaced function declarations moved to the front, in
// their order, by relinking the list's own cells.  Returns the last of
// the moved cells (null when there are none).
Pair* hoist_declarations(Block* n, Value env) {
  Value hoisted = Value::Nil(), others = Value::Nil();
  Pair* hoisted_last = nullptr;
  Pair* others_last = nullptr;
  for (Value l = n->stmts; l.is_pair();) {
    Pair* cell = l.as_pair();
    l = cell->cdr;
    bool declaration = isa<Fun_Binding>(cell->car.is_node() ? cell->car.as_node() : nullptr);
    cell->car = extract_any(cell->car, env);
    cell->cdr = Value::Nil();
    Value& head = declaration ? hoisted : others;
    Pair*& last = declaration ? hoisted_last : others_last;
    if (last) last->cdr = cell; else head = cell;
    last = cell;
  }
  if (hoisted_last) {
    hoisted_last->cdr = others;
    n->stmts = hoisted;
  } else {
    n->stmts = others;
  }
  return hoisted_last;
}

Node* extract_block(Block* n, Value env) {
  hoist_declarations(n, env);
  return n;
}

// The key, then each clause in order; the assignments that the clause
// bodies moved to their front are taken out and chained, in clause order,
// into a block { f = function ...; ...; switch ... }.
Node* extract_switch(Switch* n, Value env) {
  n->key = extract(n->key, env);
  Value hoisted = Value::Nil();
  Pair* hoisted_last = nullptr;
  for (Value l = n->cases; l.is_pair(); l = cdr(l)) {
    Node* clause = car(l).as_node();
    bool with_test = isa<Case>(clause);
    if (with_test) cast<Case>(clause)->expr = extract(cast<Case>(clause)->expr, env);
    Node*& body = with_test ? cast<Case>(clause)->body : node_cast<Default>(var_decl_extract_x().method_name<Switch>(), clause)->body;
    if (!isa<Block>(body)) {
      body = extract(body, env);
      continue;
    }
    Block* block = cast<Block>(body);
    Pair* last = hoist_declarations(block, env);
    if (last == nullptr) continue;
    if (hoisted_last) hoisted_last->cdr = block->stmts; else hoisted = block->stmts;
    hoisted_last = last;
    block->stmts = last->cdr;
    last->cdr = Value::Nil();
  }
  if (hoisted_last == nullptr) return n;
  hoisted_last->cdr = list({n});
  return make_Block(hoisted);
}

// ---- the methods' attachment --------------------------------------------------

void attach_nf_methods(Pass<>& nf) {
  nf.attach<nf_program>();
  nf.attach<nf_fun>();
}

void attach_extract_methods(Pass<>& ex) {
  ex.attach<extract_for>();
  ex.attach<extract_var_decl_list>();
  ex.attach<extract_fun_binding>();
  ex.attach<extract_for_in>();
  ex.attach<extract_return>();
  ex.attach<extract_fun>();
  ex.attach<extract_block>();
  ex.attach<extract_switch>();
}

}  // namespace

// ---- the entry and the two generic operations -----------------------------

Pass<>& var_decl_nf_x() {
  static Pass<> pass("var-decl-nf!", attach_nf_methods, nf_default, "var-decl-normal-form!");
  return pass;
}

Pass<>& var_decl_extract_x() {
  static Pass<> pass("var-decl-extract!", attach_extract_methods);
  return pass;
}

Node* var_decl_normal_form_x(Value tree) { return var_decl_nf_x().run(tree, Value::False()); }

}  // namespace tarnwick
