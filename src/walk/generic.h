// Generic operations: one method per node class, chosen by the class of
// the first argument.  Each generic keeps a table indexed by class id that
// holds the method applying to every class (its own, else its nearest
// ancestor's, else the default), recomputed whenever a method is attached,
// so a call is one table look-up.  A class's own method is never displaced
// by one attached later to an ancestor.
//
// A method is best written for its own class, `void if_out(If* self, ...)`,
// and attached with attach<if_out>(): the class comes from the method's
// first parameter, the method's name "GENERIC-Class" (the name its errors
// carry) and its class test from the node table.
#pragma once

#include <array>
#include <string>

#include "ast/nodes.h"
#include "ast/registry.h"

namespace tarnwick {

// The name of the method of generic `generic` for class c: "stmt-out-If".
// Made once, kept for the process.
inline const char* method_label(const char* generic, ClassId c) {
  std::string s(generic);
  s += '-';
  s += class_name_view(c);
  return make_string(s)->chars;
}

// A method's own class test: n must be a T (type error naming `who`,
// expecting the class's name).  The dispatch makes it hold unless a
// method is called directly.
template <class T>
inline T* method_self(const char* who, Node* n) {
  if (!isa<T>(n)) node_cast_error(who, T::class_id, n ? Value(n) : Value::False());
  return static_cast<T*>(n);
}

namespace generic_detail {

template <class Method>
struct Typed;

// A method R (*)(T*, A...) seen through the generic's R (*)(Node*, A...).
template <class R, class T, class... A>
struct Typed<R (*)(T*, A...)> {
  using Class = T;
  template <auto method>
  static inline const char* name = nullptr;
  template <auto method>
  static R thunk(Node* self, A... args) {
    return method(method_self<T>(name<method>, self), args...);
  }
};

}  // namespace generic_detail

template <class Fn>
class Generic {
 public:
  Generic(const char* name, Fn default_method) : name_(name), default_(default_method) {
    own_.fill(nullptr);
    table_.fill(default_method);
  }

  const char* name() const { return name_; }
  Fn default_method() const { return default_; }

  void attach(ClassId c, Fn method) {
    own_[static_cast<int>(c)] = method;
    // Class ids follow registration order, superclasses first, so one
    // forward pass settles every inherited entry.
    for (int k = 0; k < kNumClasses; ++k) {
      if (own_[k] != nullptr) {
        table_[k] = own_[k];
      } else {
        ClassId s = superclass_of(static_cast<ClassId>(k));
        table_[k] = s == ClassId::kCount ? default_ : table_[static_cast<int>(s)];
      }
    }
  }

  // The method of its own class T (and of T's subclasses without one).
  template <auto method>
  void attach() {
    using Typed = generic_detail::Typed<decltype(method)>;
    using T = typename Typed::Class;
    Typed::template name<method> = method_label(name_, T::class_id);
    attach(T::class_id, &Typed::template thunk<method>);
  }
  // A method that takes any node, for class T.
  template <class T>
  void attach(Fn method) {
    attach(T::class_id, method);
  }

  bool has_own_method(ClassId c) const { return own_[static_cast<int>(c)] != nullptr; }
  Fn method_for(ClassId c) const { return table_[static_cast<int>(c)]; }
  Fn dispatch(const Node* n) const { return table_[static_cast<int>(n->cls)]; }

  // The direct call: dispatches without testing anything.
  template <class... A>
  auto operator()(Node* n, A&&... args) const {
    return dispatch(n)(n, std::forward<A>(args)...);
  }

 private:
  const char* name_;
  Fn default_;
  std::array<Fn, kNumClasses> own_;
  std::array<Fn, kNumClasses> table_;
};

}  // namespace tarnwick
