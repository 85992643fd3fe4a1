// The expr-out methods: literals, names, operators, calls, property
// access, array and object literals and functions.  Literal texts are
// written exactly as the tree holds them.
#include <string>
#include <vector>

#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "printer/js_out.h"
#include "printer/out_impl.h"

namespace tarnwick::out {

namespace {

// ---- literals and names -----------------------------------------------------

// A literal's value as text: a string as it is, an integer in decimal.
void literal_text_out(Value v, OutputPort* p) {
  if (v.is_string()) {
    tok(p, v.as_string()->view());
  } else if (v.is_int()) {
    tok(p, std::to_string(v.as_int()));
  } else {
    tok(p, display_value(v));
  }
}

void ref_out(Ref* r, bool, bool, long, OutputPort* p, bool) {
  constexpr const char* who = "expr-out-Ref";
  if (r->id == nullptr) type_error(who, "symbol", Value::False());
  tok(p, r->id->view());
}

void this_out(This*, bool, bool, long, OutputPort* p, bool) {
  tok(p, "this");
}

void literal_out(Literal* self, bool, bool, long, OutputPort*, bool) {
  raise("Literal-out", "Internal Error: forgot literal type", self->val);
}

void undefined_out(Undefined*, bool, bool, long, OutputPort* p, bool) {
  tok(p, "undefined");
}

void null_out(Null*, bool, bool, long, OutputPort* p, bool) {
  tok(p, "null");
}

void bool_out(Bool* self, bool, bool, long, OutputPort* p, bool) {
  tok(p, self->val.is_false() ? "false" : "true");
}

void number_out(Number* self, bool, bool, long, OutputPort* p, bool) {
  literal_text_out(self->val, p);
}

void string_out(String* self, bool, bool, long, OutputPort* p, bool) {
  literal_text_out(self->val, p);
}

// A text field written unchanged (a regular expression, a pragma).
void raw_text_out(const char* who, const BString* text, OutputPort* p) {
  if (text == nullptr) type_error(who, "bstring", Value::False());
  tok(p, text->view());
}

void regexp_out(RegExp* self, bool, bool, long, OutputPort* p, bool) {
  constexpr const char* who = "expr-out-RegExp";
  raw_text_out(who, self->pattern, p);
}

void pragma_out(Pragma* self, bool, bool, long, OutputPort* p, bool) {
  constexpr const char* who = "expr-out-Pragma";
  raw_text_out(who, self->str, p);
}

// ---- operators --------------------------------------------------------------

// The elements of `l` at level `required` with both flags false, separated
// by "," (and a space in the pretty layout), every one at `column`.
void list_out(const char* who, Value l, Prec required, long column, OutputPort* p, bool c) {
  Value x = l;
  for (; x.is_pair(); x = cdr(x)) {
    if (x != l) {
      punct(p, ',');
      space_out(p, c);
    }
    nested_expr_out(need_node(who, car(x)), required, false, false, column, p, c);
  }
  check_list_end(who, x);
}

void sequence_out(Sequence* self, bool in_for, bool sb, long n, OutputPort* p, bool c) {
  constexpr const char* who = "expr-out-Sequence";
  Value l = self->exprs;
  if (!l.is_pair()) type_error(who, "pair", l);
  nested_expr_out(need_node(who, car(l)), Prec::Any, in_for, sb, n, p, c);
  for (l = cdr(l); l.is_pair(); l = cdr(l)) {
    punct(p, ',');
    space_out(p, c);
    nested_expr_out(need_node(who, car(l)), Prec::Any, in_for, false, n + indent_width, p, c);
  }
  check_list_end(who, l);
}

void var_decl_list_expr_out(Var_Decl_List* self, bool in_for, bool, long n, OutputPort* p, bool c) {
  var_decl_list_out(self, n, p, c, in_for);
}

// lhs "=" rhs, or lhs op "=" rhs for a compound assignment (op non-null).
void assignment_out(Assig* a, Symbol* op, bool in_for, bool sb, long n, OutputPort* p, bool c) {
  assignment_head_out(a->lhs, op, in_for, sb, n, p, c);
  nested_tail_out(a->rhs, Prec::Assign, in_for, n + indent_width, p, c);
}

void assig_out(Assig* self, bool in_for, bool sb, long n, OutputPort* p, bool c) {
  assignment_out(self, nullptr, in_for, sb, n, p, c);
}

void assig_op_out(Assig_op* a, bool in_for, bool sb, long n, OutputPort* p, bool c) {
  constexpr const char* who = "expr-out-Assig-op";
  if (a->op == nullptr) type_error(who, "symbol", Value::False());
  assignment_out(a, a->op, in_for, sb, n, p, c);
}

void cond_out(Cond* k, bool in_for, bool sb, long n, OutputPort* p, bool c) {
  nested_expr_out(k->test, Prec::LogicalOr, in_for, sb, n, p, c);
  punct(p, '?');
  space_out(p, c);
  nested_expr_out(k->then, Prec::Assign, false, false, n + indent_width, p, c);
  punct(p, ':');
  space_out(p, c);
  nested_expr_out(k->else_, Prec::Assign, in_for, false, n + 2 * indent_width, p, c);
}

void unary_out(Unary* u, bool in_for, bool, long n, OutputPort* p, bool c) {
  constexpr const char* who = "expr-out-Unary";
  if (u->op == nullptr) type_error(who, "symbol", Value::False());
  tok(p, u->op->view());
  if (u->op == syms.delete_ || u->op == syms.void_ || u->op == syms.typeof_) p->put(' ');
  nested_expr_out(u->expr, Prec::Unary, in_for, false, n + indent_width, p, c);
}

// The class of a `new` is read by the parser as a member expression
// without calls: a call in it, or a `new` or call at the far left of an
// access chain, would end the class early, so such a class is put in
// parentheses.
bool new_class_needs_parens(Node* cls) {
  if (isa<Call>(cls)) return true;
  if (!isa<Access>(cls)) return false;
  while (cls != nullptr && isa<Access>(cls)) cls = static_cast<Access*>(cls)->obj;
  return cls != nullptr && (isa<Call>(cls) || isa<New>(cls));
}

void new_out(New* k, bool, bool, long n, OutputPort* p, bool c) {
  constexpr const char* who = "expr-out-New";
  Node* cls = need_node(who, k->class_);
  tok(p, "new ");
  operand_out(cls, needs_parens(cls, Prec::Member, false, false) || new_class_needs_parens(cls), false, false,
              n + 4, p, c);
  punct(p, '(');
  list_out(who, k->args, Prec::Assign, n + 4 + indent_width, p, c);
  punct(p, ')');
}

// ---- chains: binary operators, property access, calls, postfix ------------
//
// Each of these prints its leftmost operand first.  A chain of them down
// the left side (a+b+c+..., a.b.c..., f()()..., and mixes) is printed by a
// loop: down the left spine to the first operand that is no such node or
// needs parentheses, that operand, then the rest of each node on the way
// back up.  Operands along the spine keep the same flags and column.

struct ChainFrame {
  Node* node;
  Prec rhs_level;  // Binary: the level its right operand needs
  bool dot;        // Access: dot form
};

// Frames of the chains being printed, innermost last; a nested chain
// (an operand further right) stacks its frames above its parent's.
thread_local std::vector<ChainFrame> chain_stack;

struct ChainMark {
  size_t base = chain_stack.size();
  ~ChainMark() { chain_stack.resize(base); }
};

// Whether an access prints as obj.name (else obj[field]).
bool dot_form(Access* a) {
  Node* field = need_node("expr-out-Access", a->field);
  Node* obj = need_node("expr-out-Access", a->obj);
  if (!isa<String>(field)) return false;
  Value text = static_cast<String*>(field)->val;
  if (!text.is_string()) type_error("valid-js-id?", "bstring", text);
  return valid_js_id_p(text.as_string()->view()) && !isa<Number>(obj) && !isa<Pragma>(obj);
}

void chain_out(Node* self, bool in_for, bool sb, long n, OutputPort* p, bool c);

// Pushes the frame of `cur` and returns its leftmost operand and the level
// that operand needs.
Node* chain_descend(Node* cur, Prec* left_level) {
  ChainFrame f{cur, Prec::Any, false};
  Node* left;
  const char* who;
  if (isa<Binary>(cur)) {
    auto* b = static_cast<Binary*>(cur);
    who = "expr-out-Binary";
    // Both levels are known before anything of the expression is written.
    *left_level = lhs_req(b->op);
    f.rhs_level = rhs_req(b->op);
    left = b->lhs;
  } else if (isa<Access>(cur)) {
    auto* a = static_cast<Access*>(cur);
    who = "expr-out-Access";
    f.dot = dot_form(a);
    *left_level = Prec::Member;
    left = a->obj;
  } else if (isa<Call>(cur)) {
    who = "expr-out-Call";
    *left_level = Prec::Member;
    left = static_cast<Call*>(cur)->fun;
  } else {
    who = "expr-out-Postfix";
    auto* x = method_self<Postfix>(who, cur);
    if (x->op == nullptr) type_error(who, "symbol", Value::False());
    *left_level = Prec::Member;
    left = x->expr;
  }
  chain_stack.push_back(f);
  return need_node(who, left);
}

// What a chain node prints after its leftmost operand.
void chain_rest_out(const ChainFrame& f, bool in_for, bool sb, long n, OutputPort* p, bool c) {
  Node* cur = f.node;
  if (isa<Binary>(cur)) {
    auto* b = static_cast<Binary*>(cur);
    if (b->op == syms.in || b->op == syms.instanceof) {
      p->put(' ');
      tok(p, b->op->view());
      p->put(' ');
    } else {
      space_out(p, c);
      op_out(b->op, p);
      space_out(p, c);
    }
    nested_expr_out(b->rhs, f.rhs_level, in_for, sb, n + indent_width, p, c);
  } else if (isa<Access>(cur)) {
    auto* a = static_cast<Access*>(cur);
    if (f.dot) {
      std::string_view text = static_cast<String*>(a->field)->val.as_string()->view();
      punct(p, '.');
      p->write(text.substr(1, text.size() - 2));
    } else {
      punct(p, '[');
      nested_expr_out(a->field, Prec::Any, false, false, n + indent_width, p, c);
      punct(p, ']');
    }
  } else if (isa<Call>(cur)) {
    punct(p, '(');
    list_out("expr-out-Call", static_cast<Call*>(cur)->args, Prec::Assign, n + indent_width, p, c);
    punct(p, ')');
  } else {
    tok(p, static_cast<Postfix*>(cur)->op->view());
  }
}

void chain_out(Node* self, bool in_for, bool sb, long n, OutputPort* p, bool c) {
  ChainMark mark;
  Node* cur = self;
  for (;;) {
    Prec level;
    Node* left = chain_descend(cur, &level);
    if (expr_out_generic().dispatch(left) == chain_out && !needs_parens(left, level, in_for, sb)) {
      cur = left;
      continue;
    }
    nested_expr_out(left, level, in_for, sb, n, p, c);
    break;
  }
  while (chain_stack.size() > mark.base) {
    ChainFrame f = chain_stack.back();
    chain_stack.pop_back();
    chain_rest_out(f, in_for, sb, n, p, c);
  }
}

// ---- aggregates and functions -------------------------------------------------

void array_out(Array* a, bool, bool, long n, OutputPort* p, bool c) {
  constexpr const char* who = "expr-out-Array";
  punct(p, '[');
  Value cursor = a->els;
  bool last_hole = false;
  for (long i = 0; i < a->len; ++i) {
    if (i > 0) punct(p, ',');
    last_hole = true;
    if (cursor.is_pair()) {
      Value el = car(cursor);
      if (!Array_Element_p(el)) type_error(who, "Array-Element", el);
      auto* e = static_cast<Array_Element*>(el.as_node());
      if (e->index == i) {
        if (i > 0) space_out(p, c);
        nested_expr_out(e->expr, Prec::Assign, false, false, n + indent_width, p, c);
        cursor = cdr(cursor);
        last_hole = false;
      }
    } else {
      check_list_end(who, cursor);
    }
  }
  if (last_hole) punct(p, ',');
  punct(p, ']');
}

// One member of an object literal: key, ":", value.
void init_display(long n, bool c, OutputPort* p, Value member) {
  constexpr const char* who = "init-display";
  if (!Property_Init_p(member)) type_error(who, "Property-Init", member);
  auto* m = static_cast<Property_Init*>(member.as_node());
  if (!Literal_p(m->name)) type_error(who, "Literal", m->name);
  auto* key = static_cast<Literal*>(m->name.as_node());
  if (!key->val.is_string()) type_error(who, "bstring", key->val);
  std::string_view text = key->val.as_string()->view();
  tok(p, isa<String>(key) && valid_js_id_p(text) ? text.substr(1, text.size() - 2) : text);
  punct(p, ':');
  space_out(p, c);
  nested_expr_out(m->val, Prec::Assign, false, false, next_indent(n), p, c);
}

void obj_init_out(Obj_Init* self, bool, bool, long n, OutputPort* p, bool c) {
  constexpr const char* who = "expr-out-Obj-Init";
  Value l = self->inits;
  punct(p, '{');
  Value x = l;
  for (; x.is_pair(); x = cdr(x)) {
    if (x != l) {
      punct(p, ',');
      space_out(p, c);
    }
    init_display(n, c, p, car(x));
  }
  check_list_end(who, x);
  punct(p, '}');
}

void fun_out(Fun* self, bool, bool, long n, OutputPort* p, bool c) {
  function_out(self, nullptr, n, p, c);
}

void named_fun_out(Named_Fun* f, bool, bool, long n, OutputPort* p, bool c) {
  // An absent name (false) prints the function without one.
  function_out(f->fun, f->name, n, p, c);
}

}  // namespace

void assignment_head_out(Node* lhs, Symbol* op, bool in_for, bool sb, long n, OutputPort* p, bool c) {
  nested_expr_out(lhs, Prec::Member, in_for, sb, n, p, c);
  space_out(p, c);
  if (op) op_out(op, p);
  tok(p, "=");
  space_out(p, c);
}

void function_out(Node* fun, Node* name, long n, OutputPort* p, bool c) {
  constexpr const char* who = "function-out";
  if (!isa<Fun>(fun)) type_error(who, "Fun", node_value(fun));
  auto* f = static_cast<Fun*>(fun);
  tok(p, "function");
  if (name) {
    p->put(' ');
    nested_expr_out(name, Prec::Primary, false, false, n, p, c);
  }
  punct(p, '(');
  Value l = f->params;
  if (l.is_pair()) {
    nested_expr_out(need_node(who, car(l)), Prec::Primary, false, false, n + 10, p, c);
    for (l = cdr(l); l.is_pair(); l = cdr(l)) {
      punct(p, ',');
      space_out(p, c);
      nested_expr_out(need_node(who, car(l)), Prec::Primary, false, false, next_indent(n + 10), p, c);
    }
  }
  check_list_end(who, l);
  punct(p, ')');
  block_body_ensured(f->body, n, p, c, false, false);
}

void attach_expr_methods(Generic<ExprOutFn>& g) {
  g.attach<sequence_out>();
  g.attach<var_decl_list_expr_out>();
  g.attach<ref_out>();
  g.attach<named_fun_out>();
  g.attach<fun_out>();
  g.attach<assig_out>();
  g.attach<assig_op_out>();
  g.attach<cond_out>();
  g.attach<Call>(chain_out);
  g.attach<Binary>(chain_out);
  g.attach<unary_out>();
  g.attach<Postfix>(chain_out);
  g.attach<new_out>();
  g.attach<Access>(chain_out);
  g.attach<this_out>();
  g.attach<literal_out>();
  g.attach<undefined_out>();
  g.attach<null_out>();
  g.attach<bool_out>();
  g.attach<number_out>();
  g.attach<string_out>();
  g.attach<array_out>();
  g.attach<obj_init_out>();
  g.attach<regexp_out>();
  g.attach<pragma_out>();
}

}  // namespace tarnwick::out
