// The printer's methods for Call-Cps and Call-Cont while a planned tree is
// printed.  A marked call stands in a Return (printed through the
// expression method) or alone in a Block (through the statement method);
// either way its test is built into a buffer on this frame and printed in
// its place.  Outside such a print the methods are the printer's own.
#include "driver/fast_out.h"

#include <cstring>
#include <new>

#include "core/arena.h"
#include "core/error.h"
#include "core/list.h"
#include "passes/trampoline.h"
#include "printer/js_out.h"

namespace tarnwick {

namespace {

thread_local TrampolinePlan* active_plan = nullptr;
StmtOutFn stmt_out_before = nullptr;
ExprOutFn expr_out_before = nullptr;

// One trampoline test's nodes, names included, bump-allocated on the
// printing frame (the arena only if a test ever outgrew it).
class FrameNodes {
 public:
  template <class T>
  T* node() {
    return new (take(sizeof(T))) T();
  }
  Pair* cons(Value a, Value d) { return new (take(sizeof(Pair))) Pair(a, d); }

  // A Ref named _tN.
  Ref* tvar(long n) {
    char digits[24];
    size_t len = 0;
    for (unsigned long v = static_cast<unsigned long>(n); v != 0; v /= 10) digits[len++] = static_cast<char>('0' + v % 10);
    char* text = static_cast<char*>(take(len + 2));
    text[0] = '_';
    text[1] = 't';
    for (size_t i = 0; i < len; ++i) text[2 + i] = digits[len - 1 - i];
    auto* sym = new (take(sizeof(Symbol))) Symbol(text, len + 2, 0);
    Ref* r = node<Ref>();
    r->id = sym;
    return r;
  }

 private:
  void* take(size_t bytes) {
    bytes = (bytes + 7) & ~size_t{7};
    if (used_ + bytes > sizeof buf_) return arena_alloc(bytes);
    void* p = buf_ + used_;
    used_ += bytes;
    return p;
  }

  alignas(16) char buf_[1024];
  size_t used_ = 0;
};

bool one_argument(const Call* c) { return c->args.is_pair() && cdr(c->args).is_nil(); }

// The test of the next planned call.
Node* planned_test(Call* c, FrameNodes& frame) {
  TrampolinePlan& plan = *active_plan;
  if (plan.next >= plan.firsts.size()) raise("js-out", "Internal error: a call that was not planned", class_name(c));
  const long first = plan.firsts[plan.next++];
  return build_trampoline_test(c->fun, car(c->args), [&](int i) { return frame.tvar(first + i); }, frame);
}

// What the printer looks back at when it writes a token: the last two
// characters.
constexpr size_t kLookBack = 2;

void call_stmt_out(Node* self, long indent, OutputPort* p, bool compress) {
  auto* c = static_cast<Call*>(self);
  p->spill_if_full(kLookBack);
  if (active_plan == nullptr || !one_argument(c)) {
    stmt_out_before(self, indent, p, compress);
    return;
  }
  // The call alone in its Block: the test's statements in its place.
  FrameNodes frame;
  Node* test = planned_test(c, frame);
  if (!isa<Block>(test)) raise("js-out", "Internal error: a planned call out of place", class_name(c));
  for (Value l = cast<Block>(test)->stmts; l.is_pair(); l = cdr(l)) stmt_out(car(l).as_node(), indent, p, compress);
}

void call_expr_out(Node* self, bool in_for_init, bool stmt_begin, long indent, OutputPort* p, bool compress) {
  auto* c = static_cast<Call*>(self);
  p->spill_if_full(kLookBack);
  if (active_plan == nullptr || !one_argument(c)) {
    expr_out_before(self, in_for_init, stmt_begin, indent, p, compress);
    return;
  }
  // The call in its Return: the value of the test's return in its place.
  FrameNodes frame;
  Node* test = planned_test(c, frame);
  if (!isa<Return>(test)) raise("js-out", "Internal error: a planned call out of place", class_name(c));
  expr_out(cast<Return>(test)->val.as_node(), in_for_init, stmt_begin, indent, p, compress);
}

void fast_out_init() {
  js_out_init();
  if (stmt_out_before != nullptr) return;
  stmt_out_before = stmt_out_generic().method_for(ClassId::Call_Cps);
  expr_out_before = expr_out_generic().method_for(ClassId::Call_Cps);
  for (ClassId c : {ClassId::Call_Cps, ClassId::Call_Cont}) {
    stmt_out_generic().attach(c, call_stmt_out);
    expr_out_generic().attach(c, call_expr_out);
  }
}

}  // namespace

void js_out_planned(Node* tree, TrampolinePlan& plan, OutputPort* port) {
  fast_out_init();
  struct Active {
    explicit Active(TrampolinePlan* p) { active_plan = p; }
    ~Active() { active_plan = nullptr; }
  } active(&plan);
  js_out(tree, port, true, 3);
  if (plan.next != plan.firsts.size())
    raise("js-out", "Internal error: a planned call was not printed", Value::fixnum(static_cast<long>(plan.next)));
}

}  // namespace tarnwick
