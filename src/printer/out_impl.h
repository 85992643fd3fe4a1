// Inside the printer: layout primitives, token writing, the block
// printers shared by the statement and function printers, and the
// registration of the per-class methods.  Not for use outside src/printer.
#pragma once

#include <string_view>

#include "ast/nodes.h"
#include "core/error.h"
#include "core/port.h"
#include "printer/js_out.h"

namespace tarnwick::out {

// Symbols the printer compares operators with; interned at start-up.
struct Syms {
  Symbol* in;
  Symbol* instanceof;
  Symbol* delete_;
  Symbol* void_;
  Symbol* typeof_;
  Symbol* OR;
  Symbol* BIT_OR;
  Symbol* compress_p;
  Symbol* indent_width;
};
extern Syms syms;

// ---- layout primitives --------------------------------------------------------
inline void indent_out(long n, OutputPort* p, bool compress) {
  if (!compress && n > 0) p->buf.append(static_cast<size_t>(n), ' ');
}
inline void newline_out(OutputPort* p, bool compress) {
  if (!compress) p->put('\n');
}
inline void space_out(OutputPort* p, bool compress) {
  if (!compress) p->put(' ');
}
inline long next_indent(long n) { return n + indent_width; }
// The semicolon and line break that end a simple statement.
inline void end_statement(OutputPort* p, bool compress) {
  p->put(';');
  newline_out(p, compress);
}

// Punctuation that never runs together with what precedes it.
inline void punct(OutputPort* p, char c) { p->put(c); }
inline void punct(OutputPort* p, std::string_view s) { p->write(s); }

// Writes a token's text, first putting one space where it would otherwise
// fuse with the text already written into another token: "+" "+", "-" "-",
// "/" before "/" or "*" (a comment), "*" before "/" (it would close a
// comment that an earlier regular expression such as /*a/ opens when read
// back), two identifier characters, and the "--" that would complete
// "<!--" (an HTML comment opener for browsers).
void tok(OutputPort* p, std::string_view s);

// An operator symbol's text: `OR` is "||", `BIT_OR` is "|".
void op_out(Symbol* op, OutputPort* p);

// ---- checks -------------------------------------------------------------------
inline Value node_value(const Node* n) { return n ? Value(n) : Value::False(); }
inline Node* need_node(const char* who, Node* n) {
  if (n == nullptr) type_error(who, "Node", Value::False());
  return n;
}
inline Node* need_node(const char* who, Value v) {
  if (!v.is_node()) type_error(who, "Node", v);
  return v.as_node();
}
// Every list that is walked must be a proper list.
inline void check_list_end(const char* who, Value tail) {
  if (!tail.is_nil()) type_error(who, "pair", tail);
}

// ---- parentheses ------------------------------------------------------------
// nested_expr_out not at a statement's beginning, in six arguments: as a
// method's last call it leaves no frame of the method behind (a seventh
// argument would be passed on the stack, which keeps the caller's frame).
void nested_tail_out(Node* e, Prec required, bool in_for_init, long indent, OutputPort* port, bool compress);
// Whether nested_expr_out puts `e` in parentheses at a position requiring
// `required` with these flags.
bool needs_parens(const Node* e, Prec required, bool in_for_init, bool stmt_begin);
// Prints an operand whose parenthesisation is already decided: inside
// parentheses both flags are false.
void operand_out(Node* e, bool parens, bool in_for_init, bool stmt_begin, long indent, OutputPort* port,
                 bool compress);

// ---- blocks -------------------------------------------------------------------
void block_out(Block* b, long indent, OutputPort* p, bool compress, bool indent_first, bool newline_after);
// The body of a compound statement or function; true when it ended with
// "}" on the current line, false when the body statement ended its line.
bool block_body(Node* body, long indent, OutputPort* p, bool compress, bool space, bool newline_after);
// block_body of the body made a block: a non-block body is printed inside
// braces without being stored anywhere.
bool block_body_ensured(Node* body, long indent, OutputPort* p, bool compress, bool space, bool newline_after);
void block_out_without_braces(Node* body, long indent, OutputPort* p, bool compress);

// Pieces shared between the statement and expression printers.
void var_decl_list_out(Var_Decl_List* l, long indent, OutputPort* p, bool compress, bool in_for_init);
// What an assignment prints before its right side: lhs "=", or lhs op "="
// (op non-null); the right side follows at column indent + indent_width.
void assignment_head_out(Node* lhs, Symbol* op, bool in_for_init, bool stmt_begin, long indent, OutputPort* p,
                         bool compress);
void function_out(Node* fun, Node* name, long indent, OutputPort* p, bool compress);

// Method registration, run by js_out_init.
void attach_stmt_methods(Generic<StmtOutFn>& g);
void attach_expr_methods(Generic<ExprOutFn>& g);

}  // namespace tarnwick::out
