// The printer's methods for Call-Cps and Call-Cont while a planned tree is
// printed.  A marked call stands in a Return (printed through the
// expression method) or alone in a Block (through the statement method);
// either way its test is built into a buffer on this frame and printed in
// its place, but for a declaration's value, which is printed as it stands
// in the tree.  Outside such a print the methods are the printer's own.
#include "driver/fast_out.h"

#include <cstring>
#include <new>

#include "core/arena.h"
#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"
#include "passes/trampoline.h"
#include "printer/js_out.h"

namespace tarnwick {

namespace {

thread_local TrampolinePlan* active_plan = nullptr;

// While one part of a program is printed on this thread: the part whose
// _t names are written, the node that stands for the next part, and where
// the text was when the printer met it.
struct PrintedPart {
  uint32_t part;
  const Node* hole;
  size_t* hole_at;
};
thread_local const PrintedPart* printed_part = nullptr;

constexpr size_t rounded(size_t bytes) { return (bytes + 7) & ~size_t{7}; }

// The nodes of a piece of a trampoline test, names included, bump-
// allocated on the printing frame (the arena only if a piece ever outgrew
// it).  The frames of the pieces printed while the printer goes deeper
// are kept small: the deepest input nests one such piece per level.
template <size_t Bytes>
class FrameNodes {
 public:
  template <class T>
  T* node() {
    return new (take(sizeof(T))) T();
  }
  Pair* cons(Value a, Value d) { return new (take(sizeof(Pair))) Pair(a, d); }

  // A Ref named _tN (in a part, its placeholder).
  Ref* tvar(long n) {
    if (printed_part != nullptr) return part_tvar(n);
    char digits[24];
    size_t len = 0;
    for (unsigned long v = static_cast<unsigned long>(n); v != 0; v /= 10) digits[len++] = static_cast<char>('0' + v % 10);
    char* text = static_cast<char*>(take(len + 2));
    text[0] = '_';
    text[1] = 't';
    for (size_t i = 0; i < len; ++i) text[2 + i] = digits[len - 1 - i];
    return ref_named(text, len + 2);
  }

 private:
  [[gnu::noinline]] Ref* part_tvar(long n) {
    char* text = static_cast<char*>(take(kPartNameMax));
    return ref_named(text, write_part_name({'t', printed_part->part, static_cast<size_t>(n), -1}, text));
  }

  Ref* ref_named(const char* text, size_t len) {
    auto* sym = new (take(sizeof(Symbol))) Symbol(text, len, 0);
    Ref* r = node<Ref>();
    r->id = sym;
    return r;
  }

  void* take(size_t bytes) {
    bytes = rounded(bytes);
    if (used_ + bytes > Bytes) return arena_alloc(bytes);
    void* p = buf_ + used_;
    used_ += bytes;
    return p;
  }

  alignas(16) char buf_[Bytes];
  size_t used_ = 0;
};

// A Ref with its Symbol and text, and the return's nodes.
constexpr size_t kNameBytes = 128;
constexpr size_t kTestBytes = 320 + 2 * kNameBytes;

bool one_argument(const Call* c) { return c->args.is_pair() && cdr(c->args).is_nil(); }

// What the printer looks back at when it writes a token: the last two
// characters.
constexpr size_t kLookBack = 2;

// The first _t number of the next planned call.
long next_planned(Call* c) {
  TrampolinePlan& plan = *active_plan;
  if (plan.next >= plan.firsts.size()) raise("js-out", "Internal error: a call that was not planned", class_name(c));
  return plan.firsts[plan.next++];
}

// `var _tN = VAL;`, its head from a frame of its own: the deepest inputs
// nest one declaration's value in another, and only the value's printing
// stays on the stack meanwhile.
[[gnu::noinline]] void decl_head_out(long n, long indent, OutputPort* p, bool compress) {
  FrameNodes<kNameBytes> frame;
  var_init_head_out(frame.tvar(n), indent, p, compress);
}

void decl_out(long n, Value val, long indent, OutputPort* p, bool compress) {
  Node* v = node_cast<Node>("new-init", val);
  decl_head_out(n, indent, p, compress);
  var_init_value_out(v, indent, p, compress);
}

[[gnu::noinline]] void return_out(long first, Value f, Value x, long indent, OutputPort* p, bool compress) {
  // What follows a declaration's value is printed on the way back up from
  // the deepest level, where no call is met: the buffer spills here too.
  p->spill_if_full(kLookBack);
  FrameNodes<kTestBytes> frame;
  if (!simple_operand_p(f)) f = frame.tvar(first);
  if (!simple_operand_p(x)) x = frame.tvar(first + 1);
  stmt_out(build_trampoline_return(f, x, frame), indent, p, compress);
}

template <class C>
void call_stmt_out(C* c, long indent, OutputPort* p, bool compress) {
  p->spill_if_full(kLookBack);
  if (active_plan == nullptr || !one_argument(c)) {
    stmt_out_generic().method_for(superclass_of(C::class_id))(c, indent, p, compress);
    return;
  }
  // The call alone in its Block: the test's statements in its place, one
  // at a time, so that only the declaration being printed is on the
  // stack while its value is.
  const long first = next_planned(c);
  Value f = c->fun;
  Value x = car(c->args);
  if (!trampoline_test_is_block(f, x)) raise("js-out", "Internal error: a planned call out of place", class_name(c));
  if (!simple_operand_p(f)) decl_out(first, f, indent, p, compress);
  if (!simple_operand_p(x)) decl_out(first + 1, x, indent, p, compress);
  return_out(first, f, x, indent, p, compress);
}

template <class C>
void call_expr_out(C* c, bool in_for_init, bool stmt_begin, long indent, OutputPort* p, bool compress) {
  p->spill_if_full(kLookBack);
  if (active_plan == nullptr || !one_argument(c)) {
    expr_out_generic().method_for(superclass_of(C::class_id))(c, in_for_init, stmt_begin, indent, p, compress);
    return;
  }
  // The call in its Return: the value of the test's return in its place.
  const long first = next_planned(c);
  FrameNodes<kTestBytes> frame;
  Node* test = build_trampoline_test(c->fun, car(c->args), [&](int i) { return frame.tvar(first + i); }, frame);
  if (!isa<Return>(test)) raise("js-out", "Internal error: a planned call out of place", class_name(c));
  expr_out(cast<Return>(test)->val.as_node(), in_for_init, stmt_begin, indent, p, compress);
}

StmtOutFn printer_nop_out = nullptr;

// The next part goes where its hole is: nothing printed here.
void nop_stmt_out(Node* n, long indent, OutputPort* p, bool compress) {
  if (printed_part != nullptr && n == printed_part->hole) {
    *printed_part->hole_at = p->buf.size();
    return;
  }
  printer_nop_out(n, indent, p, compress);
}

}  // namespace

void fast_out_init() {
  printer_nop_out = stmt_out_generic().method_for(ClassId::NOP);
  stmt_out_generic().attach(ClassId::NOP, nop_stmt_out);
  stmt_out_generic().attach<call_stmt_out<Call_Cps>>();
  stmt_out_generic().attach<call_stmt_out<Call_Cont>>();
  expr_out_generic().attach<call_expr_out<Call_Cps>>();
  expr_out_generic().attach<call_expr_out<Call_Cont>>();
}

void js_out_planned_part(Node* tree, uint32_t part, const Node* hole, TrampolinePlan& plan, OutputPort* port,
                         size_t* hole_at) {
  const PrintedPart printing{part, hole, hole_at};
  struct Active {
    explicit Active(const PrintedPart* p) { printed_part = p; }
    ~Active() { printed_part = nullptr; }
  } active(&printing);
  js_out_planned(tree, plan, port);
}

void js_out_planned(Node* tree, TrampolinePlan& plan, OutputPort* port) {
  struct Active {
    explicit Active(TrampolinePlan* p) { active_plan = p; }
    ~Active() { active_plan = nullptr; }
  } active(&plan);
  js_out(tree, port, true, 3);
  if (plan.next != plan.firsts.size())
    raise("js-out", "Internal error: a planned call was not printed", Value::fixnum(static_cast<long>(plan.next)));
}

}  // namespace tarnwick
