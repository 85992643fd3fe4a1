/*
 * Turns the tokens of one input port into a Program by recursive descent, with a rule per
 * statement form and a ladder of rules for expressions. parse() sets the shared node_origin and
 * runs a Parser, whose rules look at the next token with peek_kind(), take it with consume() or
 * consume_any(), and build nodes bottom-up. Consuming a token also moves node_origin forward, so
 * the order in which rules consume tokens and make nodes decides the position a node records.
 * Repetition that groups to one side is read in loops, while real nesting recurses under a Nest.
 * Errors leave through my_error(), which does not return.
 */
#include "parser/js_parser.h"

#include <string>

#include "ast/registry.h"
#include "core/error.h"
#include "core/list.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "parser/js_lexer.h"

namespace tarnwick {

Value PragmaSource::operator()() const {
  // The two kinds of source share one class: fn_ stays empty when a procedure value was given, so
  // testing it selects the right one. The procedure is called with no arguments, hence the null
  // array and count 0.
  if (fn_) return fn_();
  return call_procedure("js-pragma", proc_, nullptr, 0);
}

namespace {

constexpr const char* kWho = "parser";


inline Symbol* ksym(TokKind k) { return token_kind_symbol(k); }

bool is_assign_op(TokKind k) {
  switch (k) {
    case TokKind::Assign:
    case TokKind::StarAssign:
    case TokKind::SlashAssign:
    case TokKind::PercentAssign:
    case TokKind::PlusAssign:
    case TokKind::MinusAssign:
    case TokKind::ShlAssign:
    case TokKind::SarAssign:
    case TokKind::ShrAssign:
    case TokKind::AmpAssign:
    case TokKind::CaretAssign:
    case TokKind::BitOrAssign: return true;
    default: return false;
  }
}

bool is_prefix_op(TokKind k) {
  switch (k) {
    case TokKind::KwDelete:
    case TokKind::KwVoid:
    case TokKind::KwTypeof:
    case TokKind::Tilde:
    case TokKind::Bang:
    case TokKind::PlusPlus:
    case TokKind::MinusMinus:
    case TokKind::Plus:
    case TokKind::Minus: return true;
    default: return false;
  }
}

// The operator of a compound assignment: its kind's name without the "=".
Symbol* without_assign(TokKind k) {
  // Exactly one character is dropped, so this fits only compound assignments. Plain Assign also
  // passes is_assign_op(), but assig_expr() handles it in a branch of its own and does not come
  // here.
  std::string_view name = token_kind_name(k);
  return intern(name.substr(0, name.size() - 1));
}

class Parser {
 public:
  Parser(InputPort* in, const PragmaSource& pragma) : in_(in), next_pragma_(pragma) {}

  Program* program() {
    ListBuilder elements;
    while (peek_kind() != TokKind::Eof) elements.push(source_element());
    return make_Program(make_Block(elements.done()));
  }

 private:
  // A token together with its line-break flag. The lexer's NewLine tokens are not queued. They
  // survive only as this flag, which moves with the token when the queue shifts.
  struct Queued {
    Token tok;
    bool new_line;  // a line break came between this token and the one before
  };

  InputPort* in_;
  // Held by reference, so the source must outlive the Parser.
  const PragmaSource& next_pragma_;
  long depth_ = 0;  // rules open now, counted by Nest

  // Every rule through which the input can nest (statements, function
  // declarations, assignment expressions, primaries) holds a Nest while it
  // runs.  Past kMaxParseNesting open rules the parse stops with a clean
  // error at the current token, long before the stack or the memory runs
  // out; the stack guard stays as the last line of defence.
  struct Nest {
    Parser& p;
    explicit Nest(Parser& parser) : p(parser) {
      // The guard runs before the counter is touched, so an error raised there leaves depth_
      // unchanged.
      stack_guard(kWho);
      if (++p.depth_ > kMaxParseNesting) {
        // A constructor that throws gets no destructor call, so the increment has to be undone by
        // hand before the error leaves. With the limit at 500000, the 500000th open rule still
        // passes and the next one fails.
        --p.depth_;
        p.my_error("Nesting too deep: the input exceeds the nesting limit", Value::fixnum(kMaxParseNesting), p.peek());
      }
    }
    ~Nest() { --p.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
  };
  // queue_[0] is the look-ahead and queue_[1] the token after it. Only the first queued_ slots (0
  // to 2) hold live tokens; a slot beyond that may keep an old one.
  Queued queue_[2];
  int queued_ = 0;

  // ---- token stream ------------------------------------------------------
  Queued read_token() {
    // Several line breaks in a row collapse into one flag. The Eof token gets the flag too when a
    // line break precedes it.
    bool new_line = false;
    for (;;) {
      Token t = token_grammar(in_);
      if (t.kind != TokKind::NewLine) return {t, new_line};
      new_line = true;
    }
  }

  // The reference points into queue_[0], so the next consume_any() overwrites what it refers to.
  // Copy the token, or its kind, if it is needed after consuming.
  const Token& peek() {
    if (queued_ == 0) {
      queue_[0] = read_token();
      queued_ = 1;
    }
    return queue_[0].tok;
  }
  TokKind peek_kind() { return peek().kind; }

  // The kind of the token after the look-ahead (read into the queue's
  // second slot, keeping its own line-break flag).
  TokKind peek_second_kind() {
    peek();
    if (queued_ == 1) {
      queue_[1] = read_token();
      queued_ = 2;
    }
    return queue_[1].tok.kind;
  }

  bool at_new_line() {
    peek();
    return queue_[0].new_line;
  }

  Token consume_any() {
    peek();
    Token t = queue_[0].tok;
    // With two tokens queued this moves the second one up, flag included. With one queued it
    // copies a stale slot, which does no harm: queued_ drops to 0 and the peek() below refills
    // slot 0.
    queue_[0] = queue_[1];
    --queued_;
    // Nodes made from here on get the end of this token as their position, capped at the 32-bit
    // maximum. In `a+b` at the start of the input, the Ref for `a` is made at position 1 and the
    // Binary at 3, after `b` was taken. Tokens without a location leave the position alone.
    if (t.has_location) node_origin.position = t.end < UINT32_MAX ? static_cast<uint32_t>(t.end) : UINT32_MAX;
    // The look-ahead is refilled at once, so whenever a rule runs the port already stands past the
    // next token. regexp_literal() builds on this.
    peek();
    return t;
  }

  Value consume(TokKind expected) {
    // The token is taken before its kind is checked, so the copy `t` is what the error reports; by
    // then peek() already shows the token after it.
    Token t = consume_any();
    if (t.kind != expected) {
      std::string msg = "unexpected token. expected ";
      msg += token_kind_name(expected);
      msg += " got: ";
      my_error(msg, ksym(t.kind), t);
    }
    return token_value(t);
  }
  Symbol* consume_id() { return consume(TokKind::Id).as_symbol(); }

  [[noreturn]] void my_error(std::string_view msg, Value obj, const Token& at) {
    raise_at(kWho, msg, obj, token_location(at));
  }
  // A token as an error object: (kind . value).
  static Value token_obj(const Token& t) { return cons(ksym(t.kind), token_value(t)); }
  [[noreturn]] void unexpected(const Token& t) { my_error("unexpected token: ", token_obj(t), t); }

  // ---- program and statements --------------------------------------------
  Node* source_element() {
    switch (peek_kind()) {
      case TokKind::KwFunction: {
        // Declarations nest through their bodies without opening a
        // statement, so they count on their own.
        Nest nest(*this);
        return function(true);
      }
      case TokKind::Error:
      case TokKind::Eof: {
        // program() stops at Eof by itself, so Eof arrives here only from a function body whose
        // closing brace is missing. An Error token can come from either caller.
        Token t = consume_any();
        my_error("eof or error", token_obj(t), t);
      }
      default: return statement();
    }
  }

  void semicolon_rule() {
    TokKind k = peek_kind();
    if (k == TokKind::Semicolon) {
      consume_any();
      return;
    }
    // The semicolon may be left out before `}`, at the end of the input or after a line break, and
    // none of these tokens is consumed. `a }` passes and leaves the brace to the enclosing block,
    // while `a b` on one line fails at `b`.
    if (k == TokKind::RBrace || k == TokKind::Eof || at_new_line()) return;
    unexpected(peek());
  }

  Node* statement() {
    Nest nest(*this);
    switch (peek_kind()) {
      case TokKind::LBrace: return block();
      case TokKind::KwVar: return var_decl_list(false);
      case TokKind::Semicolon: consume_any(); return make_NOP();
      case TokKind::KwIf: return if_statement();
      case TokKind::KwFor: return for_statement();
      case TokKind::KwWhile: {
        consume_any();
        Node* test = paren_expression();
        Node* body = statement();
        return make_While(test, body);
      }
      case TokKind::KwDo: {
        consume_any();
        Node* body = statement();
        consume(TokKind::KwWhile);
        Node* test = paren_expression();
        semicolon_rule();
        return make_Do(body, test);
      }
      case TokKind::KwContinue: return make_Continue(jump_label());
      case TokKind::KwBreak: return make_Break(jump_label());
      case TokKind::KwReturn: {
        consume_any();
        Value val = Value::False();
        TokKind k = peek_kind();
        // False stands for a missing value and cannot be confused with `return false`, whose value
        // is a Bool node. An Error token on the same line also counts as no value here, and
        // semicolon_rule() then reports it.
        bool none = k == TokKind::Eof || k == TokKind::Error || k == TokKind::Semicolon || k == TokKind::RBrace ||
                    at_new_line();
        if (!none) val = expression(false);
        semicolon_rule();
        return make_Return(val);
      }
      case TokKind::KwWith: {
        consume_any();
        Node* obj = paren_expression();
        Node* body = statement();
        return make_With(obj, body);
      }
      case TokKind::KwSwitch: return switch_statement();
      case TokKind::KwThrow: {
        consume_any();
        if (at_new_line()) my_error("throw must have a value", Value::False(), peek());
        Node* e = expression(false);
        semicolon_rule();
        return make_Throw(e);
      }
      case TokKind::KwTry: return try_statement();
      // A function declaration in a block, a case body or as the body of
      // an if, a loop or a label is a declaration too, as in every classic
      // engine (no expression statement starts with `function`).
      case TokKind::KwFunction: return function(true);
      case TokKind::Id:
        // Telling `a: ...` from `a + 1` takes a second token. It is read only behind an Id, where
        // a "/" can only be a division, so a regular expression's opening slash does not end up in
        // the second slot with the port moved past it.
        if (peek_second_kind() == TokKind::Colon) {
          Symbol* label = consume_id();
          consume_any();
          Node* body = statement();
          return make_Labeled(label, body);
        }
        [[fallthrough]];
      default: {
        Node* e = expression(false);
        semicolon_rule();
        return e;
      }
    }
  }

  // "(" expression ")" of if, while, do, with and switch.
  Node* paren_expression() {
    consume(TokKind::LParen);
    Node* e = expression(false);
    consume(TokKind::RParen);
    return e;
  }

  // The optional label of break and continue, after the keyword; then the
  // semicolon rule.
  Value jump_label() {
    consume_any();
    Value label = Value::False();
    // A name on the next line is not a label: in `break` followed by `x` on a new line, the break
    // stays unlabelled, semicolon_rule() accepts the line break and `x` starts the next statement.
    if (peek_kind() == TokKind::Id && !at_new_line()) label = consume_any().value;
    semicolon_rule();
    return label;
  }

  Node* block() {
    consume(TokKind::LBrace);
    ListBuilder stmts;
    while (peek_kind() != TokKind::RBrace) stmts.push(statement());
    consume_any();
    return make_Block(stmts.done());
  }

  // if ... else if ... chains are read in a loop, each If hanging in the
  // else of the one before.
  Node* if_statement() {
    Node* result = nullptr;
    // `hole` points at the field where the next If belongs: first `result`, then the else_ of the
    // If just made. A chain of else-ifs therefore adds no recursion and no Nest per link.
    Node** hole = &result;
    for (;;) {
      consume_any();  // if
      Node* test = paren_expression();
      // A nested if takes a following `else` before control returns here, so in `if (a) if (b) x;
      // else y` the else belongs to the inner if.
      Node* then = statement();
      If* n = make_If(test, then, static_cast<Node*>(nullptr));
      *hole = n;
      if (peek_kind() != TokKind::KwElse) {
        // A missing else becomes a NOP, so no If in a finished chain keeps the null it was made
        // with.
        n->else_ = make_NOP();
        return result;
      }
      consume_any();
      if (peek_kind() != TokKind::KwIf) {
        n->else_ = statement();
        return result;
      }
      hole = &n->else_;
    }
  }

  Node* var_decl_list(bool in_for) {
    consume(TokKind::KwVar);
    ListBuilder vars;
    vars.push(var_declarator(in_for));
    for (;;) {
      TokKind k = peek_kind();
      if (k == TokKind::Semicolon) {
        // Inside a for header the semicolon stays in place, because for_statement() looks at it to
        // tell the three-part form from `for ... in`.
        if (!in_for) consume_any();
        break;
      }
      if (k == TokKind::Comma) {
        consume_any();
        vars.push(var_declarator(in_for));
        continue;
      }
      if (k == TokKind::KwIn) {
        if (in_for) break;
        my_error("unexpected token", make_string("in"), peek());
      }
      // This comes after the comma test, so a list goes on across lines: `var a` followed by `, b`
      // on the next line declares both. In a for header a line break does not end the list.
      if (!in_for && (k == TokKind::RBrace || k == TokKind::Eof || at_new_line())) break;
      Token t = consume_any();
      my_error("unexpected token, error or EOF", token_value(t), t);
    }
    return make_Var_Decl_List(vars.done());
  }

  Node* var_declarator(bool in_for) {
    Symbol* name = consume_id();
    if (peek_kind() != TokKind::Assign) return make_Decl(name);
    consume_any();
    Node* init = assig_expr(in_for);
    return make_Init(static_cast<Node*>(make_Decl(name)), init);
  }

  Node* for_statement() {
    consume(TokKind::KwFor);
    consume(TokKind::LParen);
    Value init = Value::False();
    switch (peek_kind()) {
      case TokKind::KwVar: init = var_decl_list(true); break;
      case TokKind::Semicolon: break;
      // The true flag makes binary_expr() stop at `in`, so `for (k in o)` yields the Ref `k` here
      // and not a Binary over `in`.
      default: init = expression(true); break;
    }
    TokKind k = peek_kind();
    if (k == TokKind::Semicolon) {
      consume_any();
      Value test = Value::False();
      if (peek_kind() != TokKind::Semicolon) test = expression(false);
      consume(TokKind::Semicolon);
      Value incr = Value::False();
      if (peek_kind() != TokKind::RParen) incr = expression(false);
      consume(TokKind::RParen);
      Node* body = statement();
      return make_For(init, test, incr, body);
    }
    if (k != TokKind::KwIn) unexpected(peek());
    consume_any();
    // A copy of the token after `in`. The left-hand side is checked only once the object and body
    // are parsed, and its errors are located at this token, so an error inside the body is
    // reported first.
    Token at = peek();
    Node* obj = expression(false);
    consume(TokKind::RParen);
    Node* body = statement();
    Node* lhs = init.as_node();  // an initialiser is present: `in` followed it
    if (isa<Var_Decl_List>(lhs)) {
      Value vars = cast<Var_Decl_List>(lhs)->vars;
      if (length(vars) > 1) {
        Node* second = cadr(vars).as_node();
        // A declarator is an Init around a Decl when it has an initial value, otherwise the Decl
        // alone. The second variable's name is taken out of whichever shape it has.
        Symbol* name = isa<Init>(second) ? cast<Ref>(cast<Init>(second)->lhs)->id : cast<Ref>(second)->id;
        my_error("Only one variable allowed in 'for ... in' loop", name, at);
      }
    } else if (isa<Sequence>(lhs) || isa<Assig>(lhs) || isa<Binary>(lhs) || isa<Unary>(lhs) ||
               isa<Postfix>(lhs)) {
      my_error("Bad left-hand side in 'for ... in' loop construct", class_name(lhs), at);
    }
    return make_For_In(lhs, obj, body);
  }

  Node* switch_statement() {
    consume(TokKind::KwSwitch);
    Node* key = paren_expression();
    consume(TokKind::LBrace);
    ListBuilder cases;
    bool have_default = false;
    for (;;) {
      switch (peek_kind()) {
        case TokKind::RBrace: consume_any(); return make_Switch(key, cases.done());
        case TokKind::KwCase: {
          consume_any();
          Node* e = expression(false);
          consume(TokKind::Colon);
          Node* body = case_body();
          cases.push(make_Case(e, body));
          break;
        }
        case TokKind::KwDefault: {
          // Tested before the keyword is consumed, so the error names the second `default` itself.
          if (have_default) my_error("Only one default-clause allowed", token_obj(peek()), peek());
          have_default = true;
          consume_any();
          consume(TokKind::Colon);
          cases.push(make_Default(case_body()));
          break;
        }
        default: unexpected(peek());
      }
    }
  }

  Node* case_body() {
    ListBuilder stmts;
    for (;;) {
      switch (peek_kind()) {
        case TokKind::RBrace:
        case TokKind::Eof:
        case TokKind::Error:
        case TokKind::KwCase:
        // The ending token is left for switch_statement(), which closes the switch, starts the
        // next clause, or reports Eof or Error as unexpected.
        case TokKind::KwDefault: return make_Block(stmts.done());
        default: stmts.push(statement());
      }
    }
  }

  Node* try_statement() {
    consume(TokKind::KwTry);
    Node* body = block();
    Value catch_part = Value::False();
    if (peek_kind() == TokKind::KwCatch) {
      consume_any();
      consume(TokKind::LParen);
      Symbol* name = consume_id();
      consume(TokKind::RParen);
      Node* cbody = block();
      catch_part = make_Catch(static_cast<Node*>(make_Param(name)), cbody);
    }
    Value finally_part = Value::False();
    if (peek_kind() == TokKind::KwFinally) {
      consume_any();
      finally_part = block();
    }
    return make_Try(body, catch_part, finally_part);
  }

  // A function declaration (decl) or expression.
  Node* function(bool decl) {
    stack_guard(kWho);
    consume(TokKind::KwFunction);
    // Stays null for an anonymous function expression. A declaration must have a name, since
    // consume_id() fails on anything else, so the name decides between Named_Fun and a bare Fun
    // only for expressions.
    Symbol* name = nullptr;
    if (decl)
      name = consume_id();
    else if (peek_kind() == TokKind::Id)
      name = consume_any().value.as_symbol();
    consume(TokKind::LParen);
    ListBuilder params;
    if (peek_kind() == TokKind::RParen) {
      consume_any();
    } else {
      params.push(make_Param(consume_id()));
      while (peek_kind() == TokKind::Comma) {
        consume_any();
        params.push(make_Param(consume_id()));
      }
      consume(TokKind::RParen);
    }
    consume(TokKind::LBrace);
    ListBuilder body;
    while (peek_kind() != TokKind::RBrace) body.push(source_element());
    consume_any();
    Fun* fun = make_Fun(params.done(), static_cast<Node*>(make_Block(body.done())));
    if (decl) return make_Fun_Binding(static_cast<Node*>(make_Decl(name)), static_cast<Node*>(fun));
    if (name) return make_Named_Fun(static_cast<Node*>(make_Decl(name)), static_cast<Node*>(fun));
    return fun;
  }

  // ---- expressions ---------------------------------------------------------
  Node* expression(bool in_for) {
    Node* first = assig_expr(in_for);
    if (peek_kind() != TokKind::Comma) return first;
    ListBuilder exprs;
    exprs.push(first);
    while (peek_kind() == TokKind::Comma) {
      consume_any();
      exprs.push(assig_expr(in_for));
    }
    return make_Sequence(exprs.done());
  }

  // Assignments group to the right; a chain a = b = c is read in a loop,
  // each assignment hanging in the rhs of the one before.
  Node* assig_expr(bool in_for) {
    Nest nest(*this);
    Node* result = nullptr;
    // For `a = b = c` the first turn makes an assignment to `a` with a null rhs and points `hole`
    // at that rhs. The second does the same for `b`, and the third finds no operator and stores
    // `c`, giving a = (b = c).
    Node** hole = &result;
    for (;;) {
      Node* lhs = cond_expr(in_for);
      TokKind k = peek_kind();
      if (!is_assign_op(k)) {
        *hole = lhs;
        return result;
      }
      consume_any();
      Assig* a;
      bool access = isa<Access>(lhs);
      if (k == TokKind::Assign) {
        if (access)
          a = make_Accsig(lhs, static_cast<Node*>(nullptr));
        else
          a = make_Vassig(lhs, static_cast<Node*>(nullptr));
      } else if (access) {
        a = make_Accsig_op(lhs, static_cast<Node*>(nullptr), without_assign(k));
      } else {
        a = make_Vassig_op(lhs, static_cast<Node*>(nullptr), without_assign(k));
      }
      *hole = a;
      hole = &a->rhs;
    }
  }

  Node* cond_expr(bool in_for) {
    Node* test = binary_expr(in_for, Prec::LogicalOr);
    if (peek_kind() != TokKind::Question) return test;
    consume_any();
    // Between "?" and ":" an `in` cannot end a for header, so it is allowed as an operator again.
    // The else branch has no closing token and must keep the caller's flag.
    Node* then = assig_expr(false);
    consume(TokKind::Colon);
    Node* else_ = assig_expr(in_for);
    return make_Cond(test, then, else_);
  }

  // Precedence climbing over the binary levels; each level is
  // left-associative, so a long chain of one operator is a loop.
  Node* binary_expr(bool in_for, Prec min) {
    Node* left = unary();
    for (;;) {
      TokKind k = peek_kind();
      Prec p = token_binary_prec(k);
      if (p == Prec::None || p < min || (in_for && k == TokKind::KwIn)) return left;
      consume_any();
      // The right operand accepts only tighter levels, which gives left grouping. In `a - b - c`
      // the inner call returns `b` at the second minus, and the loop builds (a - b) - c. In `a + b
      // * c` the inner call takes all of `b * c`. The recursion goes no deeper than the number of
      // levels.
      Node* right = binary_expr(in_for, tighter(p));
      left = make_Binary(left, ksym(k), right);
    }
  }

  // Prefix operators nest to the right: built outside in, the operand
  // filled in last.
  Node* unary() {
    Node* result = nullptr;
    Node** hole = &result;
    while (is_prefix_op(peek_kind())) {
      TokKind k = consume_any().kind;
      Unary* u = make_Unary(ksym(k), static_cast<Node*>(nullptr));
      *hole = u;
      hole = &u->expr;
    }
    *hole = postfix();
    return result;
  }

  Node* postfix() {
    Node* e = access_or_call(new_expr(), true);
    // With a line break before it, `++` is not a postfix operator: `a`, line break, `++b` gives
    // the statement `a` and then the prefix expression `++b`.
    if (at_new_line()) return e;
    TokKind k = peek_kind();
    if (k != TokKind::PlusPlus && k != TokKind::MinusMinus) return e;
    consume_any();
    return make_Postfix(e, ksym(k));
  }

  // `new` nests: new new A(1)(2) is New(New(A, 1), 2), each new taking
  // the argument list that follows the constructor built so far.
  Node* new_expr() {
    long news = 0;
    while (peek_kind() == TokKind::KwNew) {
      consume_any();
      ++news;
    }
    // Calls are off, so the first "(" is left for the innermost `new`. In `new a.b(1).c(2)` the
    // constructor is `a.b` with argument 1; postfix() then adds `.c` and the call with 2. A `new`
    // that finds no "(" gets an empty argument list.
    Node* e = access_or_call(primary(), false);
    for (; news > 0; --news) {
      Value args = peek_kind() == TokKind::LParen ? arguments() : Value::Nil();
      e = make_New(e, args);
    }
    return e;
  }

  Node* access_or_call(Node* e, bool calls) {
    for (;;) {
      switch (peek_kind()) {
        case TokKind::LBracket: {
          consume_any();
          Node* key = expression(false);
          consume(TokKind::RBracket);
          e = make_Access(e, key);
          break;
        }
        case TokKind::Dot: {
          consume_any();
          Symbol* name = consume_id();
          // `a.b` becomes the same shape as `a['b']`: the name is wrapped in quotes because a
          // String node holds the literal's text, as the lexer delivers it for real strings.
          e = make_Access(e, static_cast<Node*>(quoted_string('\'', name)));
          break;
        }
        case TokKind::LParen:
          if (!calls) return e;
          e = make_Call(e, arguments());
          break;
        default: return e;
      }
    }
  }

  static String* quoted_string(char quote, Symbol* name) {
    std::string text;
    text.reserve(name->len + 2);
    text += quote;
    text += name->view();
    text += quote;
    return make_String(Value(make_string(text)));
  }

  Value arguments() {
    consume(TokKind::LParen);
    ListBuilder args;
    if (peek_kind() == TokKind::RParen) {
      consume_any();
      return args.done();
    }
    args.push(assig_expr(false));
    while (peek_kind() != TokKind::RParen) {
      // A comma must be followed by another argument, because assig_expr() fails on a closing
      // parenthesis.
      consume(TokKind::Comma);
      args.push(assig_expr(false));
    }
    consume_any();
    return args.done();
  }

  Node* primary() {
    Nest nest(*this);
    const Token& t = peek();
    switch (t.kind) {
      case TokKind::Pragma: {
        consume(TokKind::Pragma);
        Value text = next_pragma_();
        if (!text.is_string()) type_error("js-pragma", "bstring", text);
        return make_Pragma(text.as_string());
      }
      case TokKind::KwFunction: return function(false);
      case TokKind::KwThis: consume_any(); return make_This();
      case TokKind::Id: return make_Ref(consume_id());
      case TokKind::LParen: {
        consume_any();
        Node* e = expression(false);
        consume(TokKind::RParen);
        return e;
      }
      case TokKind::LBracket: return array_literal();
      case TokKind::LBrace: return object_literal();
      case TokKind::KwNull: consume_any(); return make_Null(Value(ksym(TokKind::KwNull)));
      case TokKind::KwTrue: consume_any(); return make_Bool(Value::True());
      case TokKind::KwFalse: consume_any(); return make_Bool(Value::False());
      case TokKind::Number: return make_Number(consume_any().value);
      case TokKind::String: return make_String(consume_any().value);
      case TokKind::Slash:
      case TokKind::SlashAssign: return regexp_literal();
      case TokKind::Eof: my_error("unexpected end of file", Value::False(), t);
      default: unexpected(t);
    }
  }

  // The look-ahead is "/" or "/=" and the input stands just after it: the
  // rest of the literal comes from the regular-expression reader.
  Node* regexp_literal() {
    TokKind opener = peek_kind();
    // This must run before the opener is consumed: consume_any() would refill the look-ahead and
    // split the literal's body into ordinary tokens. The reader starts right behind the opener,
    // which is still the only queued token.
    Token rest = regexp_grammar(in_);
    if (rest.kind == TokKind::Eof) my_error("unfinished regular expression literal", Value::False(), rest);
    if (rest.kind == TokKind::Error) my_error("bad regular-expression literal", rest.value, rest);
    // The opener's text is put back in front. For `/=a/` the lexer gave "/=" and the reader `a/`,
    // which join to the full literal.
    std::string text(token_text(opener));
    text += rest.value.as_string()->view();
    // Drops the opener and reads the first token after the whole literal. The node's position is
    // thus the end of the opener, not of the literal.
    consume_any();
    return make_RegExp(make_string(text));
  }

  Node* array_literal() {
    consume(TokKind::LBracket);
    ListBuilder els;
    long index = 0;
    for (;;) {
      switch (peek_kind()) {
        // Reached for an empty array or after a comma, where `index` already equals the length. In
        // `[1,,2]` the elements get indexes 0 and 2 and the length is 3; `[1,]` has length 1, and
        // so has `[,]`. Holes add no element, only the count.
        case TokKind::RBracket: consume_any(); return make_Array(els.done(), index);
        case TokKind::Comma:
          consume_any();
          ++index;
          break;
        default: {
          Node* e = assig_expr(false);
          els.push(make_Array_Element(index, e));
          if (peek_kind() != TokKind::Comma) {
            consume(TokKind::RBracket);
            return make_Array(els.done(), index + 1);
          }
          consume_any();
          ++index;
        }
      }
    }
  }

  Node* object_literal() {
    consume(TokKind::LBrace);
    ListBuilder inits;
    if (peek_kind() == TokKind::RBrace) {
      consume_any();
      return make_Obj_Init(inits.done());
    }
    for (;;) {
      inits.push(property_init());
      if (peek_kind() == TokKind::RBrace) break;
      consume(TokKind::Comma);
    }
    consume_any();
    return make_Obj_Init(inits.done());
  }

  Node* property_init() {
    Value key = Value::False();
    switch (peek_kind()) {
      // A name used as a key becomes a string in double quotes, so `{a: 1}` and `{"a": 1}` build
      // the same key text.
      case TokKind::Id: key = quoted_string('"', consume_any().value.as_symbol()); break;
      case TokKind::String: key = make_String(consume_any().value); break;
      case TokKind::Number: key = make_Number(consume_any().value); break;
      // Without this case the consume() below would accept the colon and build a property whose
      // key is false.
      case TokKind::Colon: unexpected(peek());
      default: break;  // no key: the ":" below fails at this token
    }
    consume(TokKind::Colon);
    Node* val = assig_expr(false);
    return make_Property_Init(key, val);
  }
};

}  // namespace

Program* parse(InputPort* in, const PragmaSource& next_pragma) {
  // The nodes made during the parse record where they were read.
  struct Origin {
    // An empty input still makes a Block and a Program, and these record position 0. The
    // destructor puts the position back to 0 on return and on an error alike, while the input name
    // stays set.
    explicit Origin(InputPort* port) {
      node_origin.input = port->name;
      node_origin.position = 0;
    }
    ~Origin() { node_origin.position = 0; }
  } origin(in);
  Parser p(in, next_pragma);
  return p.program();
}

Value checked_parse(Value in, Value next_pragma) {
  if (!next_pragma.is_procedure()) type_error("_parse", "procedure", next_pragma);
  if (!in.is_input_port()) type_error("_parse", "input-port", in);
  return parse(in.as_input_port(), PragmaSource(next_pragma));
}

}  // namespace tarnwick
