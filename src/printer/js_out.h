// The JavaScript printer: a syntax tree back to JavaScript text, written
// piece by piece into an output port's buffer as the tree is walked.
//
// Two layouts, chosen per call:
//   compressed  the whole program on one line, no line feed (not even at
//               the end), no indentation and none of the optional spaces;
//   pretty      one statement per line, nested statements indented by
//               `indent_width` columns, single spaces around operators,
//               after commas and before opening braces.
//
// Two generic operations do the work, each with one method per node class:
//   stmt-out (this, indent, port, compress)       a statement at column
//                                                  `indent`
//   expr-out (this, in-for-init, stmt-begin, indent, port, compress)
//                                                  an expression, called
//                                                  only through
//                                                  nested_expr_out, which
//                                                  puts the parentheses
//                                                  that the precedence
//                                                  levels (parser/
//                                                  precedence.h) require.
//
// The printer never writes text that reads back as another tree: the
// class of a `new` holding a call is parenthesised, tokens that would run
// together get a space, and an `if` whose then branch ends in an
// else-less `if` gets braces so that its `else` stays its own (that last
// one is the printer's only change to the tree: the then branch is
// replaced by a block holding it).
//
// Deep trees: else-if chains and the left spine of binary, access, call
// and postfix chains are printed by loops; every other nesting recurses
// through stmt_out or nested_expr_out, which call stack_guard, so past the
// stack limit printing fails with a clean Error.
#pragma once

#include <span>
#include <string_view>

#include "ast/nodes.h"
#include "core/port.h"
#include "core/value.h"
#include "parser/precedence.h"
#include "walk/generic.h"

namespace tarnwick {

// Columns that one nesting level adds in the pretty layout.  3 after
// start-up; every js_out stores its own width here before printing.
extern long indent_width;

using StmtOutFn = void (*)(Node* self, long indent, OutputPort* p, bool compress);
using ExprOutFn = void (*)(Node* self, bool in_for_init, bool stmt_begin, long indent, OutputPort* port,
                           bool compress);

// Start-up of the printer: registers the two generics and attaches their
// methods.  The start-up list (driver/startup.cpp) runs it once, after the
// lexer and the node classes.
void js_out_init();

// Prints `tree` as a statement at column 0: a Program comes out as its
// statements one after another.  Nothing is written before or after.
void js_out(Node* tree, OutputPort* port, bool compress = false, long indent_width = 3);

// The entry as a procedure value would see it: the tree, the port and
// optional name/value pairs, the names being the symbols `compress?` and
// `indent-width`.  Everything is tested before anything is written: an
// unknown name raises ("js-out" "Illegal keyword argument" name), a name
// without a value raises too; then `indent-width` must be an integer, the
// port an output port and the tree a Node (type errors naming "_js-out").
// `compress?` counts as true for any value but false.
void checked_js_out(Value tree, Value port, std::span<const Value> keyword_args = {});

Generic<StmtOutFn>& stmt_out_generic();
Generic<ExprOutFn>& expr_out_generic();

// Direct calls of the generics (stack-guarded; `self` must not be null;
// the methods are attached by js_out_init).
void stmt_out(Node* self, long indent, OutputPort* p, bool compress);
void expr_out(Node* self, bool in_for_init, bool stmt_begin, long indent, OutputPort* port, bool compress);

// `var NAME = VAL;` at column `indent`, printed as a Var-Decl-List of one
// Init of NAME to VAL is, in two steps: the head up to "=", then the value
// and the end of the statement.  For a printer that makes no such list:
// nothing of the head needs to live while the value prints.
void var_init_head_out(Node* name, long indent, OutputPort* p, bool compress);
void var_init_value_out(Node* val, long indent, OutputPort* p, bool compress);

// The generics taken as procedure values: `self` must be a Node (type
// error "Node" naming "stmt-out" / "expr-out").
void checked_stmt_out(Value self, long indent, OutputPort* p, bool compress);
void checked_expr_out(Value self, bool in_for_init, bool stmt_begin, long indent, OutputPort* port,
                      bool compress);

// ---- parentheses by precedence ---------------------------------------------
// The tightest level that accepts `n` (Prec::Any for statements, comma
// lists, var lists, pragmas and binary nodes with an unknown operator).  A
// level L accepts n when expr_prec(n) >= L.
Prec expr_prec(const Node* n);

// The levels required of the operands of a binary operator; an unknown
// operator raises ("lhs-req" "Internal Error: missed an op" op).
Prec lhs_req(Symbol* op);
Prec rhs_req(Symbol* op);

// Prints `e` at a position that requires `required`, in parentheses when
// it fails that level, when it is an `in` expression inside a for head
// (in_for_init) or an object literal, function or pragma at the start of
// an expression statement (stmt_begin).
void nested_expr_out(Node* e, Prec required, bool in_for_init, bool stmt_begin, long indent, OutputPort* port,
                     bool compress);

// True when a string literal's source text (quotes included) holds a name
// that may be written bare: ASCII letters, digits and "_", not starting
// with a digit, and no reserved word.
bool valid_js_id_p(std::string_view text);

}  // namespace tarnwick
