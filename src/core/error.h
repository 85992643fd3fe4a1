// The one error condition of the system.  Every failure is raised as an
// Error carrying the raising procedure's name, a message, the offending
// object and, for syntax errors at a known place, a location.  Nothing
// below the command-line drivers catches it.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/value.h"

namespace tarnwick {

struct Error : std::exception {
  Value proc;            // a symbol or a string
  std::string message;
  Value obj;
  std::string expected;  // the expected type, for type errors only
  Value location;        // false, or the list (at <name> <position>)

  Error(Value p, std::string msg, Value o, Value loc = Value::False())
      : proc(p), message(std::move(msg)), obj(o), location(loc) {}

  bool is_type_error() const { return !expected.empty(); }
  std::string proc_name() const;
  // "proc: message object", the location aside.
  std::string describe() const;
  const char* what() const noexcept override;

 private:
  mutable std::string what_;
};

// An error location: the list (at NAME POS), POS the input position just
// after the offending token.
Value make_location(Value name, long pos);

[[noreturn]] void raise(std::string_view proc, std::string_view msg, Value obj);
[[noreturn]] void raise(Value proc, std::string_view msg, Value obj);
[[noreturn]] void raise_at(std::string_view proc, std::string_view msg, Value obj, Value location);
// A type error: `proc` is the function in which the test failed,
// `expected` the expected type ("Node", "pair-nil", "bstring", ...).
[[noreturn]] void type_error(std::string_view proc, std::string_view expected, Value obj);

// The runtime type name of a value, as type errors report it: "bint",
// "bstring", "symbol", "pair", "bnil", "bbool", "procedure", a node's
// class name, ...
std::string type_name(Value v);

// Renders any value as text, the way `write` does: strings quoted,
// symbols bare, nodes with their class and fields.  Shared and circular
// structure is written with #n= / #n# labels, so it always terminates.
std::string write_value(Value v);
// Like write_value, but strings and characters are written raw.
std::string display_value(Value v);

// How core code learns about nodes without depending on the tree model;
// the tree model fills this in at start-up.
struct NodeIntrospection {
  std::string_view (*class_name)(const Node*) = nullptr;
  int (*field_count)(const Node*) = nullptr;
  std::string_view (*field_name)(const Node*, int) = nullptr;
  Value (*field_value)(const Node*, int) = nullptr;
};
extern NodeIntrospection node_introspection;

}  // namespace tarnwick
