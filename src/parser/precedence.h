// Expression precedence levels, shared by the parser and the printer.
//
// One ladder, loosest first; a level accepts every expression of its own
// level and of every tighter one:
//
//   Any             every expression (comma lists, var lists, pragmas)
//   Assign          assignments and the conditional operator
//   LogicalOr       ||                       (token kind / op symbol OR)
//   LogicalAnd      &&
//   BitOr           |                        (BIT_OR)
//   BitXor          ^
//   BitAnd          &
//   Equality        ==  !=  ===  !==
//   Relational      <  >  <=  >=  instanceof  in
//   Shift           <<  >>  >>>
//   Additive        +  -
//   Multiplicative  *  /  %
//   Unary           prefix and postfix operators
//   Member          functions, member access, new, calls
//   Primary         names, this, literals, array and object literals
//
// `None` marks a token that is no binary operator.  The binary levels
// (LogicalOr .. Multiplicative) are the ones the parser climbs; every one
// of them is left-associative.  Which binary operator sits at which level
// is the BinaryPrec column of tokens.def: use token_binary_prec(kind) on
// a token kind, or binary_prec(op) on the op symbol of a Binary node
// (defined by the lexer module; needs js_lexer_init()).
#pragma once

#include <cstdint>

namespace tarnwick {

struct Symbol;

enum class Prec : uint8_t {
  None = 0,
  Any,
  Assign,
  LogicalOr,
  LogicalAnd,
  BitOr,
  BitXor,
  BitAnd,
  Equality,
  Relational,
  Shift,
  Additive,
  Multiplicative,
  Unary,
  Member,
  Primary,
};

// The next tighter level (Primary stays Primary).
constexpr Prec tighter(Prec p) {
  return p == Prec::Primary ? p : static_cast<Prec>(static_cast<uint8_t>(p) + 1);
}

// The level of a binary operator given as the op symbol stored in a Binary
// node (`OR`, `BIT_OR`, `+`, `instanceof`, ...); None for any other symbol.
Prec binary_prec(const Symbol* op);

}  // namespace tarnwick
