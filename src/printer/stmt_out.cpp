// The stmt-out methods: one per statement class.  n is the column the
// statement starts at; each method writes its own indentation and, in the
// pretty layout, ends its own line.
#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "printer/js_out.h"
#include "printer/out_impl.h"

namespace tarnwick::out {

namespace {

// Parts declared as any value (for-loop parts, a return value, the parts
// of a try) hold false when absent, else a node.
bool present(Value v) { return v.truthy(); }

void program_out(Program* self, long, OutputPort* p, bool c) {
  // The statements start at column 0, whatever the column asked for.
  block_out_without_braces(self->body, 0, p, c);
}

void block_stmt_out(Block* self, long n, OutputPort* p, bool c) {
  block_out(self, n, p, c, true, true);
}

void nop_out(NOP*, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  end_statement(p, c);
}

void var_decl_list_stmt_out(Var_Decl_List* l, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  var_decl_list_out(l, n, p, c, false);
  end_statement(p, c);
}

// True when the printed text of `s` would end in an `if` without else, so
// that an `else` written right after it would be read as that if's own.
// Only the trailing statement is followed: the else branch of an if, the
// body of a loop, `with` or label.
bool ends_in_open_if(Node* s) {
  for (;;) {
    if (s == nullptr) return false;
    if (isa<If>(s)) {
      Node* e = static_cast<If*>(s)->else_;
      if (e == nullptr) return false;
      if (isa<NOP>(e)) return true;
      s = e;
    } else if (isa<While>(s)) {
      s = static_cast<While*>(s)->body;
    } else if (isa<For>(s)) {
      s = static_cast<For*>(s)->body;
    } else if (isa<For_In>(s)) {
      s = static_cast<For_In*>(s)->body;
    } else if (isa<With>(s)) {
      s = static_cast<With*>(s)->body;
    } else if (isa<Labeled>(s)) {
      s = static_cast<Labeled*>(s)->body;
    } else {
      return false;
    }
  }
}

// An if and its whole else-if chain, by a loop.
void if_out(If* cur, long n, OutputPort* p, bool c, bool indent_first) {
  for (;;) {
    // An else that is no node fails where it is printed, after "else".
    Node* else_ = cur->else_;
    const bool has_else = !isa<NOP>(else_);
    // Dangling-else guard: braces around a then branch that ends in an
    // else-less if; the tree keeps the block.
    if (has_else && ends_in_open_if(cur->then)) cur->then = make_Block(list({cur->then}));
    if (indent_first) indent_out(n, p, c);
    tok(p, "if");
    space_out(p, c);
    punct(p, '(');
    nested_expr_out(cur->test, Prec::Any, false, false, n + 4, p, c);
    punct(p, ')');
    const bool braced = block_body(cur->then, n, p, c, false, !has_else);
    if (!has_else) return;
    if (braced) {
      space_out(p, c);
    } else {
      indent_out(n, p, c);
    }
    tok(p, "else");
    if (!isa<If>(else_)) {
      block_body(else_, n, p, c, true, true);
      return;
    }
    p->put(' ');
    cur = static_cast<If*>(else_);
    indent_first = false;
  }
}

void if_stmt_out(If* self, long n, OutputPort* p, bool c) { if_out(self, n, p, c, true); }

// An optional part of a for loop, a return value, a catch or finally part.
Node* optional_part(const char* who, Value v) { return present(v) ? need_node(who, v) : nullptr; }

void for_out(For* f, long n, OutputPort* p, bool c) {
  constexpr const char* who = "stmt-out-For";
  // Each part is tested where it is printed: the text before it stays.
  indent_out(n, p, c);
  tok(p, "for");
  space_out(p, c);
  punct(p, '(');
  if (Node* init = optional_part(who, f->init)) nested_expr_out(init, Prec::Any, true, false, n + 5, p, c);
  punct(p, ';');
  if (Node* test = optional_part(who, f->test)) {
    space_out(p, c);
    nested_expr_out(test, Prec::Any, false, false, n + 5 + indent_width, p, c);
  }
  punct(p, ';');
  if (Node* incr = optional_part(who, f->incr)) {
    space_out(p, c);
    nested_expr_out(incr, Prec::Any, false, false, n + 7 + indent_width, p, c);
  }
  punct(p, ')');
  block_body(f->body, n, p, c, false, true);
}

void for_in_out(For_In* f, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  tok(p, "for");
  space_out(p, c);
  punct(p, '(');
  nested_expr_out(f->lhs, Prec::Any, true, false, n + 5, p, c);
  punct(p, " in ");
  nested_expr_out(f->obj, Prec::Any, false, false, n + 5 + indent_width, p, c);
  punct(p, ')');
  block_body(f->body, n, p, c, false, true);
}

// "while (test)" and "with (obj)": a keyword and a parenthesised operand.
void keyword_head(std::string_view keyword, Node* operand, long column, OutputPort* p, bool c) {
  tok(p, keyword);
  space_out(p, c);
  punct(p, '(');
  nested_expr_out(operand, Prec::Any, false, false, column, p, c);
  punct(p, ')');
}

void while_out(While* w, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  keyword_head("while", w->test, n + 7, p, c);
  block_body(w->body, n, p, c, false, true);
}

void do_out(Do* d, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  tok(p, "do");
  if (block_body(d->body, n, p, c, true, false)) {
    space_out(p, c);
  } else {
    indent_out(n, p, c);
  }
  keyword_head("while", d->test, n + 7, p, c);
  end_statement(p, c);
}

void with_out(With* w, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  keyword_head("with", w->obj, n + 6, p, c);
  block_body(w->body, n, p, c, false, true);
}

void return_out(Return* r, long n, OutputPort* p, bool c) {
  constexpr const char* who = "stmt-out-Return";
  indent_out(n, p, c);
  tok(p, "return");
  if (Node* val = optional_part(who, r->val)) {
    p->put(' ');
    nested_expr_out(val, Prec::Any, false, false, n + 6, p, c);
  }
  end_statement(p, c);
}

// "break" and "continue", with their optional label.
void jump_out(std::string_view keyword, Value label, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  tok(p, keyword);
  if (present(label)) {
    p->put(' ');
    tok(p, label.is_symbol() ? std::string(label.as_symbol()->view()) : display_value(label));
  }
  end_statement(p, c);
}

void break_out(Break* self, long n, OutputPort* p, bool c) {
  jump_out("break", self->id, n, p, c);
}

void continue_out(Continue* self, long n, OutputPort* p, bool c) {
  jump_out("continue", self->id, n, p, c);
}

void throw_out(Throw* t, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  tok(p, "throw ");
  nested_expr_out(t->expr, Prec::Any, false, false, n + 6, p, c);
  end_statement(p, c);
}

void switch_out(Switch* s, long n, OutputPort* p, bool c) {
  constexpr const char* who = "stmt-out-Switch";
  indent_out(n, p, c);
  tok(p, "switch");
  space_out(p, c);
  punct(p, '(');
  nested_expr_out(s->key, Prec::Any, false, false, n + 8, p, c);
  punct(p, ')');
  space_out(p, c);
  punct(p, '{');
  newline_out(p, c);
  // The clauses stand at the column of the switch itself.
  Value l = s->cases;
  for (; l.is_pair(); l = cdr(l)) stmt_out(need_node(who, car(l)), n, p, c);
  check_list_end(who, l);
  indent_out(n, p, c);
  punct(p, '}');
  newline_out(p, c);
}

void case_out(Case* k, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  tok(p, "case ");
  nested_expr_out(k->expr, Prec::Any, false, false, n + 6, p, c);
  punct(p, ':');
  newline_out(p, c);
  block_out_without_braces(k->body, next_indent(n), p, c);
}

void default_out(Default* d, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  tok(p, "default:");
  newline_out(p, c);
  block_out_without_braces(d->body, next_indent(n), p, c);
}

void try_out(Try* t, long n, OutputPort* p, bool c) {
  constexpr const char* who = "stmt-out-Try";
  indent_out(n, p, c);
  tok(p, "try");
  block_body_ensured(t->body, n, p, c, true, false);
  if (Node* catch_ = optional_part(who, t->catch_)) {
    space_out(p, c);
    stmt_out(catch_, n, p, c);
  }
  if (Node* finally = optional_part(who, t->finally)) {
    space_out(p, c);
    tok(p, "finally");
    block_body_ensured(finally, n, p, c, true, false);
  }
  newline_out(p, c);
}

void catch_out(Catch* k, long n, OutputPort* p, bool c) {
  // No indentation: the clause continues the line of its try.
  tok(p, "catch");
  punct(p, '(');
  nested_expr_out(k->exception, Prec::Primary, false, false, n, p, c);
  punct(p, ')');
  block_body_ensured(k->body, n, p, c, false, false);
}

void labeled_out(Labeled* l, long n, OutputPort* p, bool c) {
  constexpr const char* who = "stmt-out-Labeled";
  if (l->id == nullptr) type_error(who, "symbol", Value::False());
  indent_out(n, p, c);
  tok(p, l->id->view());
  punct(p, ':');
  block_body(l->body, n, p, c, false, true);
}

void fun_binding_out(Fun_Binding* f, long n, OutputPort* p, bool c) {
  indent_out(n, p, c);
  function_out(f->rhs, f->lhs, n, p, c);
  newline_out(p, c);
}

}  // namespace

void var_decl_list_out(Var_Decl_List* l, long n, OutputPort* p, bool c, bool in_for_init) {
  constexpr const char* who = "var-decl-list-out";
  tok(p, "var ");
  Value vars = l->vars;
  if (!vars.is_pair()) type_error(who, "pair", vars);
  nested_expr_out(need_node(who, car(vars)), Prec::Any, in_for_init, false, n + 4, p, c);
  const long later = next_indent(n + 4);
  for (vars = cdr(vars); vars.is_pair(); vars = cdr(vars)) {
    punct(p, ',');
    space_out(p, c);
    nested_expr_out(need_node(who, car(vars)), Prec::Any, in_for_init, false, later, p, c);
  }
  check_list_end(who, vars);
}

void attach_stmt_methods(Generic<StmtOutFn>& g) {
  g.attach<program_out>();
  g.attach<block_stmt_out>();
  g.attach<var_decl_list_stmt_out>();
  g.attach<nop_out>();
  g.attach<if_stmt_out>();
  g.attach<for_out>();
  g.attach<for_in_out>();
  g.attach<while_out>();
  g.attach<do_out>();
  g.attach<continue_out>();
  g.attach<break_out>();
  g.attach<return_out>();
  g.attach<with_out>();
  g.attach<switch_out>();
  g.attach<case_out>();
  g.attach<default_out>();
  g.attach<throw_out>();
  g.attach<try_out>();
  g.attach<catch_out>();
  g.attach<labeled_out>();
  g.attach<fun_binding_out>();
}

}  // namespace tarnwick::out

namespace tarnwick {

void var_init_head_out(Node* name, long n, OutputPort* p, bool c) {
  out::indent_out(n, p, c);
  out::tok(p, "var ");
  out::assignment_head_out(name, nullptr, false, false, n + 4, p, c);
}

namespace {
// Out of line, so that the frame waiting on a value keeps only the port.
[[gnu::noinline]] void end_statement_after(OutputPort* p, bool c) { out::end_statement(p, c); }
}  // namespace

void var_init_value_out(Node* val, long n, OutputPort* p, bool c) {
  out::nested_tail_out(val, Prec::Assign, false, n + 4 + indent_width, p, c);
  end_statement_after(p, c);
}

}  // namespace tarnwick
