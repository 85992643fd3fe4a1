// A pass: a generic operation over a node and an env (any value, often a
// record of the pass's own), returning the node that replaces it in its
// parent.  Every pass of the compiler is one or two of these.  A Pass gives
//
//   pass(n, env)        the direct call: one table look-up by class id,
//                       behind the one stack guard of the pass's recursion
//   pass.entry()        the checked entry `_NAME` as a procedure value: it
//                       tests that its node is a Node (type error naming
//                       `_NAME` and "Node"), then dispatches; it is what
//                       the pass hands to walk0! for the children
//   pass.walk(n, env)   walk0! (n, env, entry): each child rewritten in
//                       place by the pass; returns n
//   pass.attach<T>(fn)  fn: Node* (*)(T*, Value), the method of class T
//                       (and of T's subclasses without one of their own);
//                       its name "NAME-Class" and its class test come from
//                       the node table
//
// The default method applies to classes without a method on their way up
// to Node: by default it walks the children and returns the node; a pass
// that accepts only the classes it has methods for gives its own.
#pragma once

#include "ast/nodes.h"
#include "ast/registry.h"
#include "core/stack.h"
#include "core/value.h"
#include "walk/generic.h"

namespace tarnwick {

class Pass;

struct PassMethod {
  Node* (*thunk)(const PassMethod& m, Node* n, Value env);
  void (*fn)();         // the method as attached; thunk restores its type
  const char* name;     // "cps-trans!-If": the name its errors carry
  ClassId cls;
  const Pass* pass;
};

class Pass {
 public:
  using DefaultFn = Node* (*)(const Pass& pass, Node* n, Value env);

  // The default that walks: walk0! with the pass, then the node.
  static Node* walk_children(const Pass& pass, Node* n, Value env) { return pass.walk(n, env); }

  explicit Pass(const char* name, DefaultFn default_method = walk_children);
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

  const char* name() const { return name_; }
  const char* checked_name() const { return checked_name_; }
  Procedure* entry() const { return entry_; }

  Node* operator()(Node* n, Value env) const {
    stack_guard(name_);
    const PassMethod* m = generic_.dispatch(n);
    return m->thunk(*m, n, env);
  }
  // The checked call: `v` must be a Node (type error naming `_NAME`).
  Node* checked(Value v, Value env) const {
    if (!v.is_node()) not_a_node(v);
    return (*this)(v.as_node(), env);
  }
  // A pass's entry (`cps-transform!` and the like): `tree` must be a Node
  // (type error naming `who`), then the direct call.
  Node* run(const char* who, Value tree, Value env) const;
  Node* walk(Node* n, Value env) const;

  template <class T>
  void attach(Node* (*fn)(T*, Value)) {
    attach_method(T::class_id, &typed_thunk<T>, reinterpret_cast<void (*)()>(fn));
  }

  bool has_own_method(ClassId c) const { return generic_.has_own_method(c); }
  // The name of the method that serves class c ("NAME-default" when none).
  const char* method_name(ClassId c) const { return generic_.method_for(c)->name; }

 private:
  template <class T>
  static Node* typed_thunk(const PassMethod& m, Node* n, Value env) {
    if (!isa<T>(n)) node_cast_error(m.name, T::class_id, n);
    return reinterpret_cast<Node* (*)(T*, Value)>(m.fn)(static_cast<T*>(n), env);
  }
  static Node* default_thunk(const PassMethod& m, Node* n, Value env);
  [[noreturn]] void not_a_node(Value v) const;
  void attach_method(ClassId c, Node* (*thunk)(const PassMethod&, Node*, Value), void (*fn)());

  const char* name_;
  const char* checked_name_;
  DefaultFn default_fn_;
  Procedure* entry_;
  PassMethod default_;
  PassMethod methods_[kNumClasses];
  Generic<const PassMethod*> generic_;
};

}  // namespace tarnwick
