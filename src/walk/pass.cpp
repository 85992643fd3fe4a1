/*
 * Builds a pass's dispatch records and its entries. Calls from run, from the entry procedure and
 * from child walks all reach the pass's operator(), which finds a PassMethod by class and hands
 * that record to its own thunk. The table and the entry procedure keep addresses inside the pass
 * object, so it must outlive them and never move.
 */
#include "walk/pass.h"

#include <string>

#include "core/error.h"
#include "walk/walk.h"

namespace tarnwick {

namespace {

const char* persistent(const std::string& s) { return make_string(s)->chars; }

Value pass_entry(Procedure* self, const Value* args, int) {
  return static_cast<const PassBase*>(self->data)->checked(args[0], args[1]);
}

}  // namespace

// Members initialise in declaration order: entry_ needs checked_name_ set, and generic_ fills its
// table with the address of default_. A pass "x" gets the names "_x" and "x-default".
PassBase::PassBase(const char* name, DefaultFn default_method, const char* entry_name)
    : name_(name),
      checked_name_(persistent(std::string("_") + name)),
      entry_name_(entry_name),
      default_fn_(default_method),
      entry_(make_procedure(checked_name_, 2, pass_entry, this)),
      default_{&PassBase::default_thunk, nullptr, persistent(std::string(name) + "-default"), ClassId::Node, this},
      methods_{},
      generic_(name, &default_) {}

// The default record's fn is null, so the function comes from the pass instead.
Node* PassBase::default_thunk(const PassMethod& m, Node* n, Value env) {
  return m.pass->default_fn_(*m.pass, n, env);
}

void PassBase::not_a_node(Value v) const { type_error(checked_name_, "Node", v); }

Node* PassBase::run(Value tree, Value env) const {
  assert(started_ && entry_name_ && "start-up runs before any pass");
  if (!tree.is_node()) type_error(entry_name_, "Node", tree);
  Node* result = (*this)(tree.as_node(), env);
  // The stack of a walk over a deep tree stays resident once it returns:
  // given back, it does not add to what the next stage touches.
  release_unused_stack();
  return result;
}

Node* PassBase::checked_call(Value v, Value env) const { return checked(v, env); }

Node* PassBase::walk(Node* n, Value env) const { return walk0_x_by_pass(n, env, *this); }

// Subclasses without their own method share this record's address, so errors there carry class c's
// name. Attaching c again overwrites the record in place.
void PassBase::attach_method(ClassId c, Node* (*thunk)(const PassMethod&, Node*, Value), void (*fn)()) {
  PassMethod& m = methods_[static_cast<int>(c)];
  m = {thunk, fn, method_label(name_, c), c, this};
  generic_.attach(c, &m);
}

}  // namespace tarnwick
