// The JavaScript parser: an input port to a syntax tree (a Program).
//
// Recursive descent with one token of look-ahead over the lexer's tokens,
// with semicolon insertion and the restricted productions (no line break
// before a postfix ++/--, after return, break, continue and throw).
// Every syntax error is an Error of procedure "parser" carrying the
// message, the offending object and, when the token has one, the location
// (at <input name> <position after the token>).
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "ast/nodes.h"
#include "core/port.h"
#include "core/value.h"

namespace tarnwick {

// Where the text of a pragma comes from (the lexer's token for a NUL
// character): called with no argument, it must return a string.  Either a
// procedure value of no argument or a C++ callable.
class PragmaSource {
 public:
  PragmaSource(Value proc) : proc_(proc) {}  // NOLINT: implicit by design
  PragmaSource(Procedure* proc) : proc_(proc) {}  // NOLINT
  template <class F>
    requires std::is_invocable_r_v<Value, F&>
  PragmaSource(F fn) : fn_(std::move(fn)) {}  // NOLINT

  // The next pragma's text (not yet checked to be a string).
  Value operator()() const;

 private:
  Value proc_ = Value::False();
  std::function<Value()> fn_;
};

// The nesting limit: at most this many statement, function-declaration,
// assignment-expression and primary rules may be open at once (every level
// of nesting opens one to five of them, so at least 100,000 levels of any
// construct parse).  A deeper input fails with "Nesting too deep: the input
// exceeds the nesting limit" at the token where the limit was reached.
constexpr long kMaxParseNesting = 500000;

// Parses the whole input (after start-up, driver/startup.h).
Program* parse(InputPort* in, const PragmaSource& next_pragma);

// The first-class form `_parse`: tests that `next_pragma` is a procedure
// and then that `in` is an input port (type errors naming "_parse").
Value checked_parse(Value in, Value next_pragma);

}  // namespace tarnwick
