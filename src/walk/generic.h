// Generic operations: one method per node class, chosen by the class of
// the first argument.  Each generic keeps a table indexed by class id that
// holds the method applying to every class (its own, else its nearest
// ancestor's, else the default), recomputed whenever a method is attached,
// so a call is one table look-up.  A class's own method is never displaced
// by one attached later to an ancestor.
#pragma once

#include <array>

#include "ast/nodes.h"
#include "ast/registry.h"

namespace tarnwick {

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
