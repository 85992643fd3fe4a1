// The 63 node classes as the tree model promises them, written out by hand
// (not generated from nodes.def) so that the tests catch a slip in the
// class table: name, superclass, abstract flag, declaring module and own
// fields with their declared types, in declaration order.  Also small
// helpers shared by the tree-model and walk tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ast/nodes.h"
#include "ast/registry.h"
#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"

namespace tarnwick {
// Failure messages show values as the system writes them.
inline void PrintTo(Value v, std::ostream* os) { *os << write_value(v); }
}  // namespace tarnwick

namespace tarnwick::testing_support {

// Declared field types.
enum class T { Node, Param, Fun, List, Sym, Str, Int, Any };

// One expected field. The name is spelled as in the registry, so it keeps hyphens (var-decl) where
// the C++ member has an underscore (var_decl).
struct FieldRow {
  const char* name;
  T type;
};

// One expected class. The superclass is given by name and looked up again with row, so it must
// match another row exactly. Inherited fields are left out of own; all_fields_of adds them.
struct ClassRow {
  const char* name;
  const char* super;  // nullptr for Node
  bool abstract;
  bool extra;         // declared by js-nodes-extra
  std::vector<FieldRow> own;
};

// Declaration order.
inline const std::vector<ClassRow>& class_rows() {
  // Built on the first call and kept for the whole run, so references returned by row stay valid.
  // A superclass may stand after its subclass, as Vassig does after Fun-Binding, so users of the
  // table must look classes up by name and not count on an earlier row. The order of rows also
  // feeds the expected registration order, so moving a row changes what the registry test demands.
  static const std::vector<ClassRow> rows = {
      {"Node", nullptr, true, false, {}},
      {"Program", "Node", false, false, {{"body", T::Node}}},
      {"Block", "Node", false, false, {{"stmts", T::List}}},
      {"Ref", "Node", false, false, {{"id", T::Sym}}},
      {"This", "Node", false, false, {}},
      {"Decl", "Ref", false, false, {}},
      {"Var-Decl-List", "Node", false, false, {{"vars", T::List}}},
      {"NOP", "Node", false, false, {}},
      {"If", "Node", false, false, {{"test", T::Node}, {"then", T::Node}, {"else", T::Node}}},
      {"For", "Node", false, false, {{"init", T::Any}, {"test", T::Any}, {"incr", T::Any}, {"body", T::Node}}},
      {"For-In", "Node", false, false, {{"lhs", T::Node}, {"obj", T::Node}, {"body", T::Node}}},
      {"While", "Node", false, false, {{"test", T::Node}, {"body", T::Node}}},
      {"Do", "Node", false, false, {{"body", T::Node}, {"test", T::Node}}},
      {"Continue", "Node", false, false, {{"id", T::Any}}},
      {"Break", "Node", false, false, {{"id", T::Any}}},
      {"Return", "Node", false, false, {{"val", T::Any}}},
      {"With", "Node", false, false, {{"obj", T::Node}, {"body", T::Node}}},
      {"Switch", "Node", false, false, {{"key", T::Node}, {"cases", T::List}}},
      {"Case", "Node", false, false, {{"expr", T::Node}, {"body", T::Node}}},
      {"Default", "Node", false, false, {{"body", T::Node}}},
      {"Throw", "Node", false, false, {{"expr", T::Node}}},
      {"Try", "Node", false, false, {{"body", T::Node}, {"catch", T::Any}, {"finally", T::Any}}},
      {"Catch", "Node", false, false, {{"exception", T::Param}, {"body", T::Node}}},
      {"Labeled", "Node", false, false, {{"id", T::Sym}, {"body", T::Node}}},
      {"Fun-Binding", "Vassig", false, false, {}},
      {"Assig", "Node", false, false, {{"lhs", T::Node}, {"rhs", T::Node}}},
      {"Assig-op", "Assig", false, false, {{"op", T::Sym}}},
      {"Vassig", "Assig", false, false, {}},
      {"Accsig", "Assig", false, false, {}},
      {"Vassig-op", "Assig-op", false, false, {}},
      {"Accsig-op", "Assig-op", false, false, {}},
      {"Init", "Vassig", false, false, {}},
      {"Param", "Ref", false, false, {}},
      {"Named-Fun", "Node", false, false, {{"name", T::Node}, {"fun", T::Fun}}},
      {"Fun", "Node", false, false, {{"params", T::List}, {"body", T::Node}}},
      {"Sequence", "Node", false, false, {{"exprs", T::List}}},
      {"Cond", "Node", false, false, {{"test", T::Node}, {"then", T::Node}, {"else", T::Node}}},
      {"Binary", "Node", false, false, {{"lhs", T::Node}, {"op", T::Sym}, {"rhs", T::Node}}},
      {"Unary", "Node", false, false, {{"op", T::Sym}, {"expr", T::Node}}},
      {"Postfix", "Node", false, false, {{"expr", T::Node}, {"op", T::Sym}}},
      {"New", "Node", false, false, {{"class", T::Node}, {"args", T::List}}},
      {"Access", "Node", false, false, {{"obj", T::Node}, {"field", T::Node}}},
      {"Call", "Node", false, false, {{"fun", T::Node}, {"args", T::List}}},
      {"Pragma", "Node", false, false, {{"str", T::Str}}},
      {"Array", "Node", false, false, {{"els", T::List}, {"len", T::Int}}},
      {"Array-Element", "Node", false, false, {{"index", T::Int}, {"expr", T::Node}}},
      {"Obj-Init", "Node", false, false, {{"inits", T::List}}},
      {"Property-Init", "Node", false, false, {{"name", T::Any}, {"val", T::Node}}},
      {"Literal", "Node", true, false, {{"val", T::Any}}},
      {"String", "Literal", false, false, {}},
      {"Number", "Literal", false, false, {}},
      {"Undefined", "Literal", false, false, {}},
      {"Null", "Literal", false, false, {}},
      {"Bool", "Literal", false, false, {}},
      {"RegExp", "Node", false, false, {{"pattern", T::Str}}},
      {"Var-Program", "Program", false, true, {{"var-decl", T::Any}}},
      {"Var-Fun", "Fun", false, true, {{"var-decl", T::Any}}},
      {"Cps-Code", "Fun", false, true, {}},
      {"Continu", "Fun", false, true, {}},
      {"Named-Continu", "Named-Fun", false, true, {}},
      {"Call-Cont", "Call", false, true, {}},
      {"Call-Cps", "Call", false, true, {}},
      {"Lib-Binding", "Ref", false, true, {}},
  };
  return rows;
}

// Looks the name up by its text. An unknown name records a test failure but still returns a row,
// so the caller goes on running.
inline const ClassRow& row(std::string_view name) {
  for (const ClassRow& r : class_rows())
    if (name == r.name) return r;
  ADD_FAILURE() << "no class " << name << " in the test table";
  // The first row is Node, which has no superclass, so a walk upwards that starts from this
  // fallback still ends.
  return class_rows().front();
}

// Every field of a class, inherited first, from the test table.
inline std::vector<FieldRow> all_fields_of(std::string_view name) {
  const ClassRow& r = row(name);
  std::vector<FieldRow> out;
  // Going up to the root before adding the own fields puts inherited ones first. For Vassig-op,
  // Assig gives lhs and rhs, Assig-op adds op and Vassig-op adds nothing, so the result is lhs,
  // rhs, op. Tests build creator arguments in this order.
  if (r.super) out = all_fields_of(r.super);
  out.insert(out.end(), r.own.begin(), r.own.end());
  return out;
}

// True when class `sub` is `super` or lies below it, by the test table.
inline bool below(std::string_view sub, std::string_view super) {
  // The walk starts at sub itself, so a class counts as below itself, and it ends at the null
  // superclass of Node. From Decl it visits Decl, Ref and Node, so Decl is below Ref, but a walk
  // from Ref never meets Decl.
  for (const char* c = row(sub).name; c; c = row(c).super)
    if (super == c) return true;
  return false;
}

// The registered class of that name.
inline ClassId class_id(std::string_view name) {
  // This searches the live registry, not the table above, so a table name that was never
  // registered shows up as a failure here.
  for (const ClassDesc* d : class_registry())
    if (d->cname == name) return d->id;
  ADD_FAILURE() << "no registered class " << name;
  return ClassId::Node;
}

// Searches inherited fields too and returns the descriptor of the declaring class: lhs looked up
// on Init has the getter _Assig-lhs.
inline const FieldDesc& field(ClassId c, std::string_view name) {
  for (const FieldDesc* f : class_desc(c).all_fields)
    if (f->cname == name) return *f;
  ADD_FAILURE() << "class " << class_name_view(c) << " has no field " << name;
  // A reference must refer to some descriptor even after a failure. Program is used because it has
  // the field body, while Node has no field at all.
  return *class_desc(ClassId::Program).all_fields.at(0);
}

// Reads through the descriptor's own get function, not through the checked getter procedure, so
// tests can compare the two. The class comes from the node, so callers need not name it.
inline Value get(Node* n, std::string_view fname) { return field(n->cls, fname).get(n); }
// The counterpart of get: it stores through the descriptor and does not go through the checked
// setter procedure.
inline void set(Node* n, std::string_view fname, Value v) { field(n->cls, fname).set(n, v); }

// Runs f, which must raise; returns the error.
inline Error raised(const std::function<void()>& f) {
  // Only Error is caught. Another exception type passes through to the test framework, so it
  // cannot be mistaken for the expected error.
  try {
    f();
  } catch (const Error& e) {
    // Returned by value, because the caught exception object does not outlive the handler.
    return e;
  }
  ADD_FAILURE() << "no error raised";
  return Error(make_string("(none)"), "", Value::False());
}

// Calls a procedure value the way the system does: arity checked.
inline Value call(Value proc, const std::vector<Value>& args) {
  // The count is taken from the vector, so a list of the wrong length reaches the arity check as
  // it is. The name test is the caller that such an error would report.
  return call_procedure("test", proc, args.data(), static_cast<int>(args.size()));
}

// Interning gives the same symbol for the same text, so tests can compare symbols directly with
// ones made elsewhere.
inline Value sym(std::string_view s) { return intern(s); }
inline Value str(std::string_view s) { return make_string(s); }

}  // namespace tarnwick::testing_support
