// A pass: a generic operation over a node and an env, returning the node
// that replaces it in its parent.  Every pass of the compiler is one or
// two of these.  A pass declares the type of its env once, as Pass<Env>:
// Env a record type of its own (a StructObj with a `type`), whose methods
// take an Env*, or Value (the default, Pass<>), whose methods take any
// value.  A Pass gives
//
//   pass(n, env)        the direct call: one table look-up by class id,
//                       behind the one stack guard of the pass's recursion
//   pass.entry()        the checked entry `_NAME` as a procedure value: it
//                       tests that its node is a Node (type error naming
//                       `_NAME` and "Node"), then dispatches; it is what
//                       the pass hands to walk0! for the children
//   pass.walk(n, env)   walk0! (n, env, entry): each child rewritten in
//                       place by the pass; returns n
//   pass.run(tree, env) the pass's own entry (`cps-transform!` and the
//                       like): `tree` must be a Node (type error naming the
//                       entry), then the direct call
//   pass.attach<fn>()   fn: Node* (*)(T*, Env*), the method of class T
//                       (and of T's subclasses without one of their own;
//                       pass.attach<T>(fn) the same for any fn);
//                       its name "NAME-Class" and its class test come from
//                       the node table; for a record Env, the env is
//                       tested too (type error naming NAME) before fn runs
//   pass.start()        start-up, run once by the start-up list: the
//                       pass's own set-up (its shared nodes, its methods)
//
// The default method applies to classes without a method on their way up
// to Node: by default it walks the children and returns the node; a pass
// that accepts only the classes it has methods for gives its own.
#pragma once

#include <cassert>
#include <type_traits>

#include "ast/nodes.h"
#include "ast/registry.h"
#include "core/stack.h"
#include "core/value.h"
#include "walk/generic.h"

namespace tarnwick {

class PassBase;

struct PassMethod {
  Node* (*thunk)(const PassMethod& m, Node* n, Value env);
  void (*fn)();         // the method as attached; thunk restores its type
  const char* name;     // "cps-trans!-If": the name its errors carry
  ClassId cls;
  const PassBase* pass;
};

class PassBase {
 public:
  using DefaultFn = Node* (*)(const PassBase& pass, Node* n, Value env);

  // The default that walks: walk0! with the pass, then the node.
  static Node* walk_children(const PassBase& pass, Node* n, Value env) { return pass.walk(n, env); }

  PassBase(const PassBase&) = delete;
  PassBase& operator=(const PassBase&) = delete;

  const char* name() const { return name_; }
  const char* checked_name() const { return checked_name_; }
  Procedure* entry() const { return entry_; }
  bool started() const { return started_; }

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
  // The same, out of line: its frame is gone once the method runs.
  [[gnu::noinline]] Node* checked_call(Value v, Value env) const;
  // The pass's entry: `tree` must be a Node (type error naming the entry's
  // name), then the direct call.  Start-up must have run.
  Node* run(Value tree, Value env) const;
  Node* walk(Node* n, Value env) const;

  bool has_own_method(ClassId c) const { return generic_.has_own_method(c); }
  // The name of the method that serves class c ("NAME-default" when none).
  const char* method_name(ClassId c) const { return generic_.method_for(c)->name; }
  template <class T>
  const char* method_name() const {
    return method_name(T::class_id);
  }

 protected:
  // `entry_name`: the name of run's type error (none for a pass that is
  // only called by another one).
  PassBase(const char* name, DefaultFn default_method, const char* entry_name);
  void attach_method(ClassId c, Node* (*thunk)(const PassMethod&, Node*, Value), void (*fn)());
  bool started_ = false;

 private:
  static Node* default_thunk(const PassMethod& m, Node* n, Value env);
  [[noreturn]] void not_a_node(Value v) const;

  const char* name_;
  const char* checked_name_;
  const char* entry_name_;
  DefaultFn default_fn_;
  Procedure* entry_;
  PassMethod default_;
  PassMethod methods_[kNumClasses];
  Generic<const PassMethod*> generic_;
};

template <class Env = Value>
class Pass : public PassBase {
 public:
  // What a method receives as its env.
  using EnvArg = std::conditional_t<std::is_same_v<Env, Value>, Value, Env*>;
  using Method = void (*)();
  // The pass's set-up, run by start(): attaches the methods.
  using SetUp = void (*)(Pass& pass);

  explicit Pass(const char* name, SetUp set_up = nullptr, DefaultFn default_method = walk_children,
                const char* entry_name = nullptr)
      : PassBase(name, default_method, entry_name), set_up_(set_up) {
    started_ = set_up == nullptr;
  }

  void start() {
    assert(!started_ && "a pass starts once");
    set_up_(*this);
    started_ = true;
  }

  template <class T>
  void attach(Node* (*fn)(T*, EnvArg)) {
    attach_method(T::class_id, &typed_thunk<T>, reinterpret_cast<Method>(fn));
  }
  // The same as the generics write it: attach<cps_trans_if>().
  template <auto method>
  void attach() {
    attach(method);
  }

 private:
  template <class T>
  static Node* typed_thunk(const PassMethod& m, Node* n, Value env) {
    method_self<T>(m.name, n);
    auto fn = reinterpret_cast<Node* (*)(T*, EnvArg)>(m.fn);
    if constexpr (std::is_same_v<Env, Value>)
      return fn(static_cast<T*>(n), env);
    else
      return fn(static_cast<T*>(n), struct_cast<Env>(m.pass->name(), env));
  }

  SetUp set_up_;
};

}  // namespace tarnwick
