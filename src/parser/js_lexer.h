// The JavaScript lexer: characters of an input port to tokens.
//
// token_grammar() is a longest-match tokenizer over the port's in-memory
// text.  Each call skips blanks and comments and returns the next token;
// the port's `pos` counts every character consumed (skipped ones too) and
// is the match boundary where the next call starts.  At the end of the
// input it returns an Eof token, and again on every later call.
//
// regexp_grammar() reads the rest of a regular-expression literal (after
// the opening "/" or "/=") from the same port, for the parser.
//
// Both raise ("regular-grammar", "Can't read on a closed input port",
// port) on a closed port.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/port.h"
#include "core/value.h"
#include "parser/tokens.h"

namespace tarnwick {

// A token is a small value: its kind, its value and where it ends.  The
// value of punctuators, operators and reserved words is not stored; ask
// token_value().  The location list (at <name> <pos>) is only built on
// demand by token_location().
struct Token {
  TokKind kind = TokKind::Eof;
  bool has_location = false;  // false for Eof and the regexp reader's results
  size_t end = 0;             // the port's position just after the token
  InputPort* port = nullptr;
  Value value;                // set for Id, Number, String, Error, NewLine, RegExp, Eof
};

// Start-up: marks the reserved words on their symbols and interns the
// token kinds.  The start-up list (driver/startup.cpp) runs it once.
void js_lexer_init();

Token token_grammar(InputPort* in);
Token regexp_grammar(InputPort* in);

// The token's value as the lexer defines it: the identifier's symbol; the
// literal text of a number, string or regexp rest (a string); the
// character of a punctuator, an error or a line break; the text of an
// operator (a string); the symbol of a reserved word; the end-of-file
// marker; unspecified for a pragma.
Value token_value(const Token& t);

// (at <input name> <position after the token>), or false for a token
// without location.
Value token_location(const Token& t);

// The location list of the port's current position.
Value the_coord(InputPort* in);

// True for the 40 reserved and the 13 future-reserved words.
bool JS_reserved_id_p(std::string_view name);
// The first-class form: `name` must be a string (type error "bstring"
// naming "_JS-reserved-id?").
Value checked_JS_reserved_id_p(Value name);

}  // namespace tarnwick
