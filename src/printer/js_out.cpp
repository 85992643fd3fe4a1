// The printer's entry, its generics, the precedence rules and the block
// printers.  Statement methods are in stmt_out.cpp, expression methods in
// expr_out.cpp.
#include "printer/js_out.h"

#include <array>

#include "ast/registry.h"
#include "core/error.h"
#include "core/list.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "parser/js_lexer.h"
#include "parser/js_parser.h"
#include "printer/out_impl.h"

namespace tarnwick {

long indent_width = 3;

namespace out {

// The pointers are null until js_out_init fills them. Operators and keyword names are compared
// with these by pointer, which works because interning yields one symbol per name.
Syms syms;

namespace {

// Bytes from 128 up count as identifier characters, so a name holding non-ASCII letters is also
// kept apart from the word before it.
bool ident_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 128;
}

}  // namespace

void tok(OutputPort* p, std::string_view s) {
  std::string& b = p->buf;
  if (!s.empty() && !b.empty()) {
    // Both characters go through unsigned char, since a plain char may be signed and a non-ASCII
    // byte would then be negative and miss the test for 128 and above.
    const unsigned char last = static_cast<unsigned char>(b.back());
    const unsigned char first = static_cast<unsigned char>(s[0]);
    // Only the last written character and the first new one matter: "+" after "a+" gives "a+ +",
    // and "x" after "return" gives "return x", while "x" after ")" needs no space.
    if ((last == first && (last == '+' || last == '-')) || (last == '/' && (first == '/' || first == '*')) ||
        (last == '*' && first == '/') || (ident_char(last) && ident_char(first))) {
      b.push_back(' ');
    } else if (first == '-' && s.size() >= 2 && s[1] == '-' && b.size() >= 2 && b[b.size() - 1] == '!' &&
               b[b.size() - 2] == '<') {
      // The space goes before the "!" already in the buffer, not before the new token: "a<!"
      // followed by "--b" becomes "a< !--b". Splitting "!" from "--" would leave "<!" standing,
      // which is harmless too, but here the "<" is what gets detached.
      b.insert(b.size() - 1, 1, ' ');
    }
  }
  b.append(s.data(), s.size());
}

// The two symbols whose names do not spell their operator are translated, the rest print their own
// name. Going through tok gives word operators such as `in` their space after an identifier.
void op_out(Symbol* op, OutputPort* p) {
  if (op == syms.OR) {
    tok(p, "||");
  } else if (op == syms.BIT_OR) {
    tok(p, "|");
  } else {
    tok(p, op->view());
  }
}

// ---- blocks -----------------------------------------------------------------

namespace {

// A block nests as deep as the program's statements do, so the frame that
// stays open around its statements keeps only the loop; the braces are
// written by frames that are gone by then.
[[gnu::noinline]] void block_open(long indent, OutputPort* p, bool compress, bool indent_first) {
  if (indent_first) indent_out(indent, p, compress);
  punct(p, '{');
  newline_out(p, compress);
}

// The constant result lets braced_block_out return this call directly, and tells block_body's
// caller that the text ended with "}".
[[gnu::noinline]] bool block_close(long indent, OutputPort* p, bool compress, bool newline_after) {
  indent_out(indent, p, compress);
  punct(p, '}');
  if (newline_after) newline_out(p, compress);
  return true;
}

// block_out, true: what block_body returns for a block, handed back from
// here so that block_body's own frame is gone while the block prints.
bool braced_block_out(Block* b, long indent, OutputPort* p, bool compress, bool indent_first, bool newline_after) {
  block_open(indent, p, compress, indent_first);
  const long inner = next_indent(indent);
  Value l = b->stmts;
  // Statements go one level deeper than the braces: with indent 3 and a width of 3 they start at
  // column 6 and the "}" returns to column 3. An element that is no node raises when it is
  // reached, after the statements before it were written.
  for (; l.is_pair(); l = cdr(l)) stmt_out(need_node("block-out", car(l)), inner, p, compress);
  check_list_end("block-out", l);
  return block_close(indent, p, compress, newline_after);
}

}  // namespace

void block_out(Block* b, long indent, OutputPort* p, bool compress, bool indent_first, bool newline_after) {
  braced_block_out(b, indent, p, compress, indent_first, newline_after);
}

// A block opens its brace on the current line, so it is printed without leading indentation. Any
// other body goes on its own line one level deeper. In the compressed layout there is no line
// break to separate it, so `space` asks for a blank where a preceding keyword would otherwise
// touch the body.
bool block_body(Node* body, long indent, OutputPort* p, bool compress, bool space, bool newline_after) {
  need_node("block-body", body);
  if (isa<Block>(body)) {
    space_out(p, compress);
    return braced_block_out(static_cast<Block*>(body), indent, p, compress, false, newline_after);
  }
  if (compress && space) {
    p->put(' ');
  } else {
    newline_out(p, compress);
  }
  stmt_out(body, next_indent(indent), p, compress);
  return false;
}

bool block_body_ensured(Node* body, long indent, OutputPort* p, bool compress, bool space, bool newline_after) {
  need_node("ensure-block", body);
  if (isa<Block>(body)) return block_body(body, indent, p, compress, space, newline_after);
  // A block that is only printed: it lives on this frame, never in the tree.
  Pair cell(body, Value::Nil());
  Block tmp;
  // An empty statement becomes an empty list, so the braces hold nothing instead of a lone ";".
  // Otherwise the list is the single cell above, which must stay alive until block_body returns.
  tmp.stmts = isa<NOP>(body) ? Value::Nil() : Value(&cell);
  return block_body(&tmp, indent, p, compress, space, newline_after);
}

// The statements are printed at `indent` itself, not one level deeper, because no braces surround
// them. A body that is not a block counts as a single statement.
void block_out_without_braces(Node* body, long indent, OutputPort* p, bool compress) {
  need_node("Block-out-without-braces", body);
  if (!isa<Block>(body)) {
    stmt_out(body, indent, p, compress);
    return;
  }
  Value l = static_cast<Block*>(body)->stmts;
  for (; l.is_pair(); l = cdr(l)) stmt_out(need_node("Block-out-without-braces", car(l)), indent, p, compress);
  check_list_end("Block-out-without-braces", l);
}

}  // namespace out

// ---- generics -----------------------------------------------------------------

namespace {

void stmt_out_default(Node* self, long indent, OutputPort* p, bool compress) {
  // An expression statement.
  out::indent_out(indent, p, compress);
  // Prec::Any accepts every precedence level, so parentheses come only from the statement-start
  // flag: an object literal is written as "({a:1});" because a leading "{" would read back as a
  // block.
  nested_expr_out(self, Prec::Any, false, true, indent, p, compress);
  out::punct(p, ';');
  out::newline_out(p, compress);
}

// Reached when an expression is wanted from a node whose class has no expr-out method.
void expr_out_default(Node* self, bool, bool, long, OutputPort*, bool) {
  raise("expr-out", "Internal error: forgot node-type", class_name(self));
}

// The level of each class; Binary's depends on its operator.
constexpr Prec class_level(ClassId c) {
  auto is = [c](ClassId k) { return class_is_a(c, k); };
  if (is(ClassId::This) || is(ClassId::Ref) || is(ClassId::Literal) || is(ClassId::RegExp) || is(ClassId::Array) ||
      is(ClassId::Obj_Init))
    return Prec::Primary;
  if (is(ClassId::Fun) || is(ClassId::Named_Fun) || is(ClassId::Access) || is(ClassId::New) || is(ClassId::Call))
    return Prec::Member;
  if (is(ClassId::Postfix) || is(ClassId::Unary)) return Prec::Unary;
  if (is(ClassId::Cond) || is(ClassId::Assig)) return Prec::Assign;
  return Prec::Any;
}

// Built at compile time, so expr_prec needs one array read instead of a chain of class tests. The
// index is the numeric ClassId.
constexpr std::array<Prec, kNumClasses> kClassLevel = [] {
  std::array<Prec, kNumClasses> a{};
  for (int c = 0; c < kNumClasses; ++c) a[c] = class_level(static_cast<ClassId>(c));
  return a;
}();

// A null operator yields Prec::None, the value that expr_prec and lhs_req treat as unknown.
Prec op_level(const Symbol* op) { return op ? binary_prec(op) : Prec::None; }

}  // namespace

Generic<StmtOutFn>& stmt_out_generic() {
  // A function-local static is built on first use, so the generic exists whenever js_out_init asks
  // for it, whatever the initialisation order of other globals.
  static Generic<StmtOutFn> g{"stmt-out", stmt_out_default};
  return g;
}

Generic<ExprOutFn>& expr_out_generic() {
  static Generic<ExprOutFn> g{"expr-out", expr_out_default};
  return g;
}

void js_out_init() {
  // The values are matched to the fields of Syms by position, so this list must keep the order of
  // the declaration.
  out::syms = out::Syms{intern("in"),  intern("instanceof"), intern("delete"),    intern("void"),        intern("typeof"),
                        intern("OR"),  intern("BIT_OR"),     intern("compress?"), intern("indent-width")};
  out::attach_stmt_methods(stmt_out_generic());
  out::attach_expr_methods(expr_out_generic());
  indent_width = 3;
}

void stmt_out(Node* self, long indent, OutputPort* p, bool compress) {
  stack_guard("stmt-out");
  stmt_out_generic().dispatch(self)(self, indent, p, compress);
}

void expr_out(Node* self, bool in_for_init, bool stmt_begin, long indent, OutputPort* port, bool compress) {
  stack_guard("expr-out");
  expr_out_generic().dispatch(self)(self, in_for_init, stmt_begin, indent, port, compress);
}

void checked_stmt_out(Value self, long indent, OutputPort* p, bool compress) {
  if (!self.is_node()) type_error("stmt-out", "Node", self);
  stmt_out(self.as_node(), indent, p, compress);
}

void checked_expr_out(Value self, bool in_for_init, bool stmt_begin, long indent, OutputPort* port, bool compress) {
  if (!self.is_node()) type_error("expr-out", "Node", self);
  expr_out(self.as_node(), in_for_init, stmt_begin, indent, port, compress);
}

void js_out(Node* tree, OutputPort* port, bool compress, long width) {
  if (port == nullptr) type_error("js-out", "output-port", Value::False());
  if (tree == nullptr) type_error("js-out", "Node", Value::False());
  // Parts of a program print on several threads at once, all with the
  // same width: only a change is written.
  if (indent_width != width) indent_width = width;
  stmt_out(tree, 0, port, compress);
}

void checked_js_out(Value tree, Value port, std::span<const Value> kw) {
  Value compress = Value::False();
  Value width = Value::fixnum(3);
  // Names and values alternate. With three entries the third is a name at i = 2, and i + 1 equals
  // the size, so it raises. A name given twice keeps its last value.
  for (size_t i = 0; i < kw.size(); i += 2) {
    const Value name = kw[i];
    const bool known = name.is_symbol() && (name.as_symbol() == out::syms.compress_p ||
                                            name.as_symbol() == out::syms.indent_width);
    if (!known) raise("js-out", "Illegal keyword argument", name);
    if (i + 1 == kw.size()) raise("js-out", "Missing value of keyword argument", name);
    (name.as_symbol() == out::syms.compress_p ? compress : width) = kw[i + 1];
  }
  if (!width.is_int()) type_error("_js-out", "bint", width);
  if (!port.is_output_port()) type_error("_js-out", "output-port", port);
  if (!tree.is_node()) type_error("_js-out", "Node", tree);
  js_out(tree.as_node(), port.as_output_port(), compress.truthy(), width.as_int());
}

// ---- precedence -----------------------------------------------------------------

Prec expr_prec(const Node* n) {
  if (class_is_a(n->cls, ClassId::Binary)) {
    Prec p = op_level(static_cast<const Binary*>(n)->op);
    // An unknown operator takes the loosest level, so such a node is parenthesised wherever
    // something tighter is required.
    return p == Prec::None ? Prec::Any : p;
  }
  return kClassLevel[static_cast<int>(n->cls)];
}

// The left operand may stand at the operator's own level: (a-b)-c prints as a-b-c, which groups
// the same way when read back.
Prec lhs_req(Symbol* op) {
  Prec p = op_level(op);
  if (p == Prec::None) raise("lhs-req", "Internal Error: missed an op", op ? Value(op) : Value::False());
  return p;
}

// For a-(b-c) the right side must be tighter than minus; the inner minus is not, so its
// parentheses stay.
Prec rhs_req(Symbol* op) {
  Prec p = lhs_req(op);
  // The right operand of && and || may stand at their own level: a&&(b&&c)
  // and (a&&b)&&c evaluate the same operands in the same order.  Every
  // other operator needs the next tighter level there; even for the
  // bitwise ones regrouping would change the order in which the operands
  // are converted to integers (their valueOf calls).
  return p == Prec::LogicalOr || p == Prec::LogicalAnd ? p : tighter(p);
}

namespace out {

bool needs_parens(const Node* e, Prec required, bool in_for_init, bool stmt_begin) {
  // The comparison is strict: an operand exactly at the required level goes bare. It relies on
  // Prec values rising from loose to tight.
  if (expr_prec(e) < required) return true;
  // Without parentheses, an `in` inside a for head could be read as the `in` of a for-in loop.
  if (in_for_init && isa<Binary>(e) && static_cast<const Binary*>(e)->op == syms.in) return true;
  if (stmt_begin && (isa<Obj_Init>(e) || isa<Named_Fun>(e) || isa<Fun>(e) || isa<Pragma>(e))) return true;
  return false;
}

void operand_out(Node* e, bool parens, bool in_for_init, bool stmt_begin, long indent, OutputPort* port,
                 bool compress) {
  if (parens) {
    punct(port, '(');
    // Both flags are dropped because the parentheses already shield the operand: an `in` or a
    // leading "{" inside them cannot be misread.
    expr_out(e, false, false, indent, port, compress);
    punct(port, ')');
  } else {
    expr_out(e, in_for_init, stmt_begin, indent, port, compress);
  }
}

// The body of nested_expr_out; without parentheses the operand's method
// is its last call.
[[gnu::always_inline]] inline void nested_operand_out(Node* e, Prec required, bool in_for_init, bool stmt_begin,
                                                      long indent, OutputPort* port, bool compress) {
  stack_guard("nested-expr-out");
  // The null test must come before needs_parens, which reads the node's class.
  need_node("nested-expr-out", e);
  if (needs_parens(e, required, in_for_init, stmt_begin)) {
    operand_out(e, true, in_for_init, stmt_begin, indent, port, compress);
    return;
  }
  expr_out(e, in_for_init, stmt_begin, indent, port, compress);
}

}  // namespace out

void nested_expr_out(Node* e, Prec required, bool in_for_init, bool stmt_begin, long indent, OutputPort* port,
                     bool compress) {
  out::nested_operand_out(e, required, in_for_init, stmt_begin, indent, port, compress);
}

void out::nested_tail_out(Node* e, Prec required, bool in_for_init, long indent, OutputPort* port, bool compress) {
  out::nested_operand_out(e, required, in_for_init, false, indent, port, compress);
}

bool valid_js_id_p(std::string_view text) {
  // Two quotes and at least one character are needed, so inner[0] below always exists.
  if (text.size() < 3) return false;
  std::string_view inner = text.substr(1, text.size() - 2);
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(inner[0])) return false;
  // A backslash escape, a "$" or a non-ASCII byte fails this test, so "a1" is accepted while "1a"
  // and "a-b" are not.
  for (char c : inner.substr(1))
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return !JS_reserved_id_p(inner);
}

}  // namespace tarnwick
