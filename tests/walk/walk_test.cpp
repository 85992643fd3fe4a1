// The walk generics over every node class: which fields each class hands
// to the visiting procedure and in which order, what the rewriting walks
// store, and the failures of entries, defaults and methods.  The children
// table below is written by hand, independent of nodes.def.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../ast/class_table.h"
#include "walk/walk.h"

namespace tarnwick {
namespace {

using namespace testing_support;

// How a child is walked: a single child whose rewrite must be a Node, a
// Param or a Fun; a single child of any value (stored untested); a list
// child (elements stored untested).
enum class K { Node, Param, Fun, Any, List };

struct Child {
  const char* field;
  K kind;
};

struct WalkRow {
  const char* cls;
  const char* method_class;  // the class whose methods it uses
  std::vector<Child> children;
};

const std::vector<WalkRow>& walk_rows() {
  static const std::vector<WalkRow> rows = {
      {"Program", "Program", {{"body", K::Node}}},
      {"Block", "Block", {{"stmts", K::List}}},
      {"Ref", "Ref", {}},
      {"This", "This", {}},
      {"Decl", "Decl", {}},
      {"Var-Decl-List", "Var-Decl-List", {{"vars", K::List}}},
      {"NOP", "NOP", {}},
      {"If", "If", {{"test", K::Node}, {"then", K::Node}, {"else", K::Node}}},
      {"For", "For", {{"init", K::Any}, {"test", K::Any}, {"incr", K::Any}}},
      {"For-In", "For-In", {{"lhs", K::Node}, {"obj", K::Node}, {"body", K::Node}}},
      {"While", "While", {{"test", K::Node}, {"body", K::Node}}},
      {"Do", "Do", {{"body", K::Node}, {"test", K::Node}}},
      {"Continue", "Continue", {}},
      {"Break", "Break", {}},
      {"Return", "Return", {{"val", K::Any}}},
      {"With", "With", {{"obj", K::Node}, {"body", K::Node}}},
      {"Switch", "Switch", {{"key", K::Node}, {"cases", K::List}}},
      {"Case", "Case", {{"expr", K::Node}, {"body", K::Node}}},
      {"Default", "Default", {{"body", K::Node}}},
      {"Throw", "Throw", {{"expr", K::Node}}},
      {"Try", "Try", {{"body", K::Node}, {"catch", K::Any}, {"finally", K::Any}}},
      {"Catch", "Catch", {{"exception", K::Param}, {"body", K::Node}}},
      {"Labeled", "Labeled", {{"body", K::Node}}},
      {"Fun-Binding", "Fun-Binding", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Assig", "Assig", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Assig-op", "Assig-op", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Vassig", "Vassig", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Accsig", "Accsig", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Vassig-op", "Vassig-op", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Accsig-op", "Accsig-op", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Init", "Init", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Param", "Param", {}},
      {"Named-Fun", "Named-Fun", {{"name", K::Node}, {"fun", K::Fun}}},
      {"Fun", "Fun", {{"params", K::List}, {"body", K::Node}}},
      {"Sequence", "Sequence", {{"exprs", K::List}}},
      {"Cond", "Cond", {{"test", K::Node}, {"then", K::Node}, {"else", K::Node}}},
      {"Binary", "Binary", {{"lhs", K::Node}, {"rhs", K::Node}}},
      {"Unary", "Unary", {{"expr", K::Node}}},
      {"Postfix", "Postfix", {{"expr", K::Node}}},
      {"New", "New", {{"class", K::Node}, {"args", K::List}}},
      {"Access", "Access", {{"obj", K::Node}, {"field", K::Node}}},
      {"Call", "Call", {{"fun", K::Node}, {"args", K::List}}},
      {"Pragma", "Pragma", {}},
      {"Array", "Array", {{"els", K::List}}},
      {"Array-Element", "Array-Element", {{"expr", K::Node}}},
      {"Obj-Init", "Obj-Init", {{"inits", K::List}}},
      {"Property-Init", "Property-Init", {{"val", K::Node}}},
      {"Literal", "Literal", {}},
      {"String", "String", {}},
      {"Number", "Number", {}},
      {"Undefined", "Undefined", {}},
      {"Null", "Null", {}},
      {"Bool", "Bool", {}},
      {"RegExp", "RegExp", {}},
      // No methods of their own.
      {"Var-Program", "Program", {{"body", K::Node}}},
      {"Var-Fun", "Fun", {{"params", K::List}, {"body", K::Node}}},
      {"Cps-Code", "Fun", {{"params", K::List}, {"body", K::Node}}},
      {"Continu", "Fun", {{"params", K::List}, {"body", K::Node}}},
      {"Named-Continu", "Named-Fun", {{"name", K::Node}, {"fun", K::Fun}}},
      {"Call-Cont", "Call", {{"fun", K::Node}, {"args", K::List}}},
      {"Call-Cps", "Call", {{"fun", K::Node}, {"args", K::List}}},
      {"Lib-Binding", "Ref", {}},
  };
  return rows;
}

constexpr WalkOp kVisiting[] = {WalkOp::walk0, WalkOp::walk1, WalkOp::walk2, WalkOp::walk3};
constexpr WalkOp kRewriting[] = {WalkOp::walk0_x, WalkOp::walk1_x, WalkOp::walk2_x, WalkOp::walk3_x};
int extras(WalkOp op) { return static_cast<int>(op) % 5; }
std::string op_name(WalkOp op) {
  static const char* names[] = {"walk0", "walk1", "walk2", "walk3", "walk4", "walk0!", "walk1!", "walk2!", "walk3!", "walk4!"};
  return names[static_cast<int>(op)];
}
std::string method_name(WalkOp op, const char* cls) { return op_name(op) + "-" + cls; }

// A visiting procedure that records its calls and answers through `reply`.
struct Probe {
  std::vector<std::vector<Value>> calls;
  std::function<Value(size_t, Value)> reply;
  Procedure* proc;
  explicit Probe(int arity, std::function<Value(size_t, Value)> r = nullptr) : reply(std::move(r)) {
    proc = make_procedure("probe", arity, &Probe::fn, this);
  }
  Probe(const Probe&) = delete;
  static Value fn(Procedure* self, const Value* a, int n) {
    auto* p = static_cast<Probe*>(const_cast<void*>(self->data));
    p->calls.emplace_back(a, a + n);
    return p->reply ? p->reply(p->calls.size() - 1, a[0]) : Value::fixnum(77);
  }
};

// A node of the class whose every field holds a value of its declared
// type that occurs nowhere else; lists hold two fresh nodes.
Node* build(const char* cls) {
  Node* n = allocate_node(class_id(cls));
  for (const FieldRow& f : all_fields_of(cls)) {
    std::string tag = std::string(cls) + "." + f.name;
    Value v;
    switch (f.type) {
      case T::Node: v = make_Ref(intern(tag)); break;
      case T::Param: v = make_Param(intern(tag)); break;
      case T::Fun: v = make_Fun(Value::Nil(), make_NOP()); break;
      case T::List: v = list({make_Ref(intern(tag + "[0]")), make_Ref(intern(tag + "[1]"))}); break;
      case T::Sym: v = intern(tag); break;
      case T::Str: v = make_string(tag); break;
      case T::Int: v = Value::fixnum(static_cast<long>(tag.size())); break;
      case T::Any: v = make_NOP(); break;
    }
    set(n, f.name, v);
  }
  return n;
}

// Every field of a node, and every cell and element of its lists.
struct Snapshot {
  std::vector<Value> fields;
  std::vector<Value> cells;
  std::vector<Value> elements;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(Node* n) {
  Snapshot s;
  for (const FieldDesc* f : class_desc(n).all_fields) {
    Value v = f->get(n);
    s.fields.push_back(v);
    if (f->kind != FieldKind::LIST) continue;
    for (; v.is_pair(); v = cdr(v)) {
      s.cells.push_back(v);
      s.elements.push_back(car(v));
    }
  }
  return s;
}

// The calls a walk must make on a node fresh from build(): one per single
// child, one per list element, in order.
struct Visit {
  Value value;
  K kind;
};
std::vector<Visit> expected_visits(const WalkRow& r, Node* n) {
  std::vector<Visit> out;
  for (const Child& c : r.children) {
    Value v = get(n, c.field);
    if (c.kind != K::List) {
      out.push_back({v, c.kind});
      continue;
    }
    for (; v.is_pair(); v = cdr(v)) out.push_back({car(v), K::List});
  }
  return out;
}

const Value kEnv = intern("env");
const Value kExtra[] = {intern("a0"), intern("a1"), intern("a2"), intern("a3")};

void expect_calls(const Probe& p, const std::vector<Visit>& want, int k) {
  ASSERT_EQ(p.calls.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(p.calls[i].size(), static_cast<size_t>(2 + k));
    EXPECT_EQ(p.calls[i][0], want[i].value) << "call " << i;
    EXPECT_EQ(p.calls[i][1], kEnv);
    for (int e = 0; e < k; ++e) EXPECT_EQ(p.calls[i][2 + e], kExtra[e]);
  }
}

TEST(Walk, TableCoversEveryClassButNode) {
  EXPECT_EQ(walk_rows().size(), 62u);
  for (const ClassRow& c : class_rows()) {
    int n = 0;
    for (const WalkRow& r : walk_rows()) n += c.name == std::string_view(r.cls);
    EXPECT_EQ(n, std::string_view(c.name) == "Node" ? 0 : 1) << c.name;
  }
}

TEST(Walk, VisitingWalksHandEveryChildInOrderAndChangeNothing) {
  for (const WalkRow& r : walk_rows())
    for (WalkOp op : kVisiting) {
      SCOPED_TRACE(method_name(op, r.cls));
      Node* n = build(r.cls);
      Snapshot before = snapshot(n);
      std::vector<Visit> want = expected_visits(r, n);
      Probe p(2 + extras(op), [](size_t i, Value) { return i % 2 ? Value::False() : Value::fixnum(5); });
      EXPECT_EQ(walk_call(op, n, kEnv, p.proc, kExtra), n);
      expect_calls(p, want, extras(op));
      EXPECT_TRUE(snapshot(n) == before);
    }
}

const Child* child_of(const WalkRow& r, std::string_view field) {
  for (const Child& c : r.children)
    if (field == c.field) return &c;
  return nullptr;
}

TEST(Walk, RewritingWalksStoreEveryResultInPlace) {
  for (const WalkRow& r : walk_rows())
    for (WalkOp op : kRewriting) {
      SCOPED_TRACE(method_name(op, r.cls));
      Node* n = build(r.cls);
      std::vector<Value> old_fields = snapshot(n).fields;
      std::vector<Visit> want = expected_visits(r, n);
      // A checked child gets a fresh node of its own class, the others a
      // value that is no node at all.
      std::vector<Value> replies;
      Probe p(2 + extras(op), [&](size_t i, Value child) {
        Value v = i < want.size() && (want[i].kind == K::Any || want[i].kind == K::List)
                      ? Value::fixnum(1000 + static_cast<long>(i))
                      : Value(allocate_node(child.as_node()->cls));
        replies.push_back(v);
        return v;
      });
      EXPECT_EQ(walk_call(op, n, kEnv, p.proc, kExtra), n);
      expect_calls(p, want, extras(op));
      // Children come in field order: a single child holds its reply, a
      // list keeps its cells, which hold the replies; every other field is
      // untouched.
      size_t next = 0;
      const auto& fields = class_desc(n).all_fields;
      for (size_t i = 0; i < fields.size(); ++i) {
        Value now = fields[i]->get(n);
        const Child* c = child_of(r, fields[i]->cname);
        if (c && c->kind != K::List) {
          EXPECT_EQ(now, replies.at(next++)) << fields[i]->cname;
          continue;
        }
        EXPECT_EQ(now, old_fields[i]) << fields[i]->cname;
        if (!c) continue;
        for (; now.is_pair(); now = cdr(now)) EXPECT_EQ(car(now), replies.at(next++)) << fields[i]->cname;
      }
      EXPECT_EQ(next, replies.size());
    }
}

TEST(Walk, RewrittenChildOfTheWrongClassIsRefused) {
  for (const WalkRow& r : walk_rows())
    for (WalkOp op : kRewriting)
      for (size_t bad_at = 0; bad_at < r.children.size(); ++bad_at) {
        const Child& bad_child = r.children[bad_at];
        if (bad_child.kind == K::Any || bad_child.kind == K::List) continue;
        SCOPED_TRACE(method_name(op, r.cls) + " " + bad_child.field);
        Node* n = build(r.cls);
        Snapshot before = snapshot(n);
        Value old = get(n, bad_child.field);
        // For a Param field a Ref (its superclass), for a Fun field a
        // Named-Fun, for a Node field false; before it fresh nodes of the
        // children's own classes.
        Value bad = bad_child.kind == K::Param ? Value(make_Ref(intern("r")))
                    : bad_child.kind == K::Fun ? Value(make_Named_Fun(make_NOP(), make_Fun(Value::Nil(), make_NOP())))
                                               : Value::False();
        std::vector<Value> replies;
        Probe p(2 + extras(op), [&](size_t, Value child) {
          replies.push_back(child == old ? bad : Value(allocate_node(child.as_node()->cls)));
          return replies.back();
        });
        Error e = raised([&] { walk_call(op, n, kEnv, p.proc, kExtra); });
        EXPECT_EQ(e.proc_name(), method_name(op, r.method_class));
        EXPECT_EQ(e.expected, bad_child.kind == K::Param ? "Param" : bad_child.kind == K::Fun ? "Fun" : "Node");
        EXPECT_EQ(e.obj, bad);
        // The walk stopped at the bad child, which keeps its value, as do
        // the children after it; those before hold their replacements.
        size_t visits_before = 0;
        for (size_t k = 0; k < bad_at; ++k) {
          const Child& c = r.children[k];
          Value v = get(n, c.field);
          if (c.kind != K::List) {
            EXPECT_EQ(v, replies.at(visits_before++)) << c.field;
            continue;
          }
          for (; v.is_pair(); v = cdr(v)) EXPECT_EQ(car(v), replies.at(visits_before++));
        }
        EXPECT_EQ(p.calls.size(), visits_before + 1);
        EXPECT_EQ(get(n, bad_child.field), old);
        Snapshot after = snapshot(n);
        const auto& fields = class_desc(n).all_fields;
        for (size_t k = bad_at + 1; k < r.children.size(); ++k)
          for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i]->cname != r.children[k].field) continue;
            EXPECT_EQ(after.fields[i], before.fields[i]);
          }
      }
}

constexpr WalkOp kAllEight[] = {WalkOp::walk0,   WalkOp::walk1,   WalkOp::walk2,   WalkOp::walk3,
                                WalkOp::walk0_x, WalkOp::walk1_x, WalkOp::walk2_x, WalkOp::walk3_x};

TEST(Walk, NoCallNoTestOfP) {
  // Leaves, and nodes whose only children are empty lists, return at once
  // whatever p is.
  for (const WalkRow& r : walk_rows()) {
    bool lists_only = true;
    for (const Child& c : r.children) lists_only &= c.kind == K::List;
    if (!lists_only) continue;
    for (WalkOp op : kAllEight) {
      SCOPED_TRACE(method_name(op, r.cls));
      Node* n = build(r.cls);
      for (const Child& c : r.children) set(n, c.field, Value::Nil());
      Snapshot before = snapshot(n);
      EXPECT_EQ(walk_call(op, n, kEnv, Value::fixnum(5), kExtra), n);
      EXPECT_TRUE(snapshot(n) == before);
    }
  }
}

TEST(Walk, PIsTestedBeforeTheFirstCall) {
  for (const WalkRow& r : walk_rows()) {
    if (r.children.empty()) continue;
    for (WalkOp op : kAllEight) {
      SCOPED_TRACE(method_name(op, r.cls));
      // Where the first child is a list, the rewriting walk's loop or the
      // visiting walk's per-element procedure reports.
      bool list_first = r.children[0].kind == K::List;
      bool rewriting = static_cast<int>(op) >= 5;
      std::string who = !list_first ? method_name(op, r.method_class) : rewriting ? "loop" : "";
      Node* n = build(r.cls);
      Snapshot before = snapshot(n);
      Probe p(3 + extras(op));  // one argument too many
      Error e = raised([&] { walk_call(op, n, kEnv, p.proc, kExtra); });
      if (!who.empty()) {
        EXPECT_EQ(e.proc_name(), who + ":Wrong number of arguments");
      } else {
        EXPECT_TRUE(e.proc_name().ends_with(":Wrong number of arguments")) << e.proc_name();
        EXPECT_FALSE(e.proc_name().starts_with("loop")) << e.proc_name();
      }
      EXPECT_EQ(e.obj, Value(p.proc));
      EXPECT_TRUE(p.calls.empty());
      Error t = raised([&] { walk_call(op, n, kEnv, Value::False(), kExtra); });
      if (!who.empty()) {
        EXPECT_EQ(t.proc_name(), who);
      }
      EXPECT_EQ(t.expected, "procedure");
      EXPECT_EQ(t.obj, Value::False());
      EXPECT_TRUE(snapshot(n) == before);
    }
  }
}

TEST(Walk, AbsentPartsAreHandedToPAndResultsStoredUntested) {
  Node* body = make_NOP();
  Node* b = make_Block(Value::Nil());
  struct Case {
    Node* n;
    std::vector<const char*> fields;
  } cases[] = {
      {make_For(Value::False(), Value::False(), Value::False(), body), {"init", "test", "incr"}},
      {make_Return(Value::False()), {"val"}},
      {make_Try(b, Value::False(), Value::False()), {"body", "catch", "finally"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(class_name_view(k.n->cls));
    Probe p(2, [](size_t i, Value child) { return child.is_node() ? child : Value::fixnum(static_cast<long>(i)); });
    walk0_x(k.n, kEnv, p.proc);
    ASSERT_EQ(p.calls.size(), k.fields.size());
    for (size_t i = 0; i < k.fields.size(); ++i) {
      Value v = get(k.n, k.fields[i]);
      if (std::string_view(k.fields[i]) == "body") continue;
      EXPECT_EQ(p.calls[i][0], Value::False());
      EXPECT_EQ(v, Value::fixnum(static_cast<long>(i)));
    }
  }
  EXPECT_EQ(get(cases[0].n, "body"), Value(body));
  // A p that takes only nodes, as every pass's entry does, fails on them,
  // after the children before have been replaced.
  Node* t = make_Try(b, make_Catch(make_Param(intern("e")), b), Value::False());
  Node* fresh = make_Block(Value::Nil());
  Probe strict(2, [&](size_t, Value child) {
    if (!child.is_node()) type_error("pass", "Node", child);
    return Value(child.as_node() == b ? fresh : child.as_node());
  });
  Error e = raised([&] { walk0_x(t, kEnv, strict.proc); });
  EXPECT_EQ(e.proc_name(), "pass");
  EXPECT_EQ(e.obj, Value::False());
  EXPECT_EQ(cast<Try>(t)->body, fresh);
}

TEST(Walk, RewritingListWithAnImproperTail) {
  Node* a = make_NOP();
  Node* b = make_NOP();
  auto* blk = make_Block(cons(a, cons(b, Value::fixnum(5))));
  Value cells = blk->stmts;
  Probe p(2, [](size_t i, Value) { return Value::fixnum(static_cast<long>(i)); });
  Error e = raised([&] { walk0_x(blk, kEnv, p.proc); });
  EXPECT_EQ(e.proc_name(), "loop");
  EXPECT_EQ(e.expected, "pair");
  EXPECT_EQ(e.obj, Value::fixnum(5));
  EXPECT_EQ(blk->stmts, cells);
  EXPECT_EQ(car(cells), Value::fixnum(0));
  EXPECT_EQ(cadr(cells), Value::fixnum(1));
  // A field that holds no list at all is itself the offending tail.
  blk->stmts = intern("x");
  Error f = raised([&] { walk0_x(blk, kEnv, p.proc); });
  EXPECT_EQ(f.obj, Value(intern("x")));
  // The children after the list are not visited.
  Node* body = make_NOP();
  auto* fn = make_Fun(cons(make_Param(intern("p")), Value::fixnum(9)), body);
  Probe q(4, [](size_t, Value c) { return c; });
  raised([&] { walk2_x(fn, kEnv, q.proc, Value::False(), Value::False()); });
  EXPECT_EQ(q.calls.size(), 1u);
  EXPECT_EQ(fn->body, body);
}

TEST(Walk, ListsAreRewrittenCellByCellAndShared) {
  // Two calls share the cells of one argument list: rewriting one is seen
  // by the other; the visiting walk of a list ignores what p returns.
  Value args = list({make_Ref(intern("a")), make_Ref(intern("b"))});
  auto* c1 = make_Call(make_Ref(intern("f")), args);
  auto* c2 = make_Call_Cps(make_Ref(intern("g")), args);
  Probe p(2, [](size_t i, Value c) { return i == 2 ? Value::False() : c; });
  walk0_x(c1, kEnv, p.proc);
  EXPECT_EQ(c2->args, args);
  EXPECT_EQ(cadr(c2->args), Value::False());
  EXPECT_EQ(c2->cls, ClassId::Call_Cps);
}

TEST(Walk, EachFieldIsReadWhenItsTurnComes) {
  // A p that, called on the first child, stores a new node in the second
  // is called next with that new node.
  for (WalkOp op : {WalkOp::walk0, WalkOp::walk0_x}) {
    auto* nf = make_Named_Fun(make_Decl(intern("f")), make_Fun(Value::Nil(), make_NOP()));
    Node* later = make_Cps_Code(Value::Nil(), make_NOP());
    Probe p(2, [&](size_t i, Value c) {
      if (i == 0) nf->fun = later;
      return c;
    });
    walk_call(op, nf, kEnv, p.proc, nullptr);
    ASSERT_EQ(p.calls.size(), 2u);
    EXPECT_EQ(p.calls[1][0], Value(later));
  }
}

TEST(Walk, ErrorsOfPPassThrough) {
  auto* i = make_If(make_NOP(), make_NOP(), make_NOP());
  Node* fresh = make_NOP();
  Probe p(2, [&](size_t k, Value) -> Value {
    if (k == 1) raise("boom", "from p", Value::fixnum(1));
    return fresh;
  });
  Error e = raised([&] { walk0_x(i, kEnv, p.proc); });
  EXPECT_EQ(e.proc_name(), "boom");
  EXPECT_EQ(e.message, "from p");
  EXPECT_EQ(i->test, fresh);
  EXPECT_NE(i->then, fresh);
}

TEST(Walk, MethodTestsItsClass) {
  Node* w = make_While(make_NOP(), make_NOP());
  Probe p(2);
  for (WalkOp op : {WalkOp::walk0, WalkOp::walk3_x}) {
    WalkFn m = walk_generic(op).method_for(ClassId::If);
    Error e = raised([&] { m(w, kEnv, p.proc, kExtra); });
    EXPECT_EQ(e.proc_name(), method_name(op, "If"));
    EXPECT_EQ(e.expected, "If");
    EXPECT_EQ(e.obj, Value(w));
  }
  // A subclass instance belongs: the Program method takes a Var-Program,
  // whose var-decl is no child.
  Node* decl = make_Var_Decl_List(Value::Nil());
  auto* vp = make_Var_Program(make_Block(Value::Nil()), decl);
  WalkFn m = walk_generic(WalkOp::walk0_x).method_for(ClassId::Program);
  Probe q(2, [](size_t, Value c) { return c; });
  EXPECT_EQ(m(vp, kEnv, q.proc, nullptr), vp);
  EXPECT_EQ(q.calls.size(), 1u);
  EXPECT_EQ(vp->var_decl, Value(decl));
  EXPECT_TRUE(p.calls.empty());
}

TEST(Walk, CheckedEntriesTestPThenN) {
  for (int k = 0; k < kNumWalkOps; ++k) {
    auto op = static_cast<WalkOp>(k);
    SCOPED_TRACE(op_name(op));
    Procedure* entry = walk_checked_entry(op);
    std::string name = "_" + op_name(op);
    std::vector<Value> args = {Value::False(), kEnv, Value::False()};
    for (int e = 0; e < extras(op); ++e) args.push_back(kExtra[e]);
    Error both = raised([&] { call(entry, args); });
    EXPECT_EQ(both.proc_name(), name);
    EXPECT_EQ(both.expected, "procedure");
    EXPECT_EQ(both.obj, Value::False());
    Probe p(2 + extras(op), [](size_t, Value c) { return c; });
    args[2] = p.proc;
    Error n = raised([&] { call(entry, args); });
    EXPECT_EQ(n.proc_name(), name);
    EXPECT_EQ(n.expected, "Node");
    EXPECT_EQ(n.obj, Value::False());
    // With good arguments the entry dispatches, extra arguments passed on.
    if (extras(op) == 4) continue;
    auto* w = make_While(make_NOP(), make_NOP());
    args[0] = w;
    EXPECT_EQ(call(entry, args), Value(w));
    ASSERT_EQ(p.calls.size(), 2u);
    EXPECT_EQ(p.calls[0][0], Value(w->test));
    for (const auto& c : p.calls) {
      ASSERT_EQ(c.size(), static_cast<size_t>(2 + extras(op)));
      EXPECT_EQ(c[1], kEnv);
      for (int e = 0; e < extras(op); ++e) EXPECT_EQ(c[2 + e], kExtra[e]);
    }
  }
}

TEST(Walk, DefaultMethodError) {
  Node* nil = Node_nil();
  struct Case {
    WalkOp op;
    Node* n;
  };
  std::vector<Case> cases;
  for (WalkOp op : kAllEight) cases.push_back({op, nil});
  for (WalkOp op : {WalkOp::walk4, WalkOp::walk4_x})
    for (Node* n : {static_cast<Node*>(make_Block(list({make_NOP()}))), static_cast<Node*>(make_Ref(intern("r"))),
                    static_cast<Node*>(make_Var_Program(make_NOP(), Value::False())), nil})
      cases.push_back({op, n});
  for (const Case& k : cases) {
    SCOPED_TRACE(op_name(k.op) + " " + std::string(class_name_view(k.n->cls)));
    Probe p(2 + extras(k.op));
    Error e = raised([&] { walk_call(k.op, k.n, kEnv, p.proc, kExtra); });
    EXPECT_EQ(e.proc_name(), op_name(k.op));
    EXPECT_EQ(e.message, "Internal Error: forgot Node type");
    ASSERT_TRUE(e.obj.is_string());
    EXPECT_EQ(e.obj.as_string()->view(), write_value(k.n));
    EXPECT_TRUE(p.calls.empty());
  }
  // The default tests p, then n, before it raises.
  for (WalkOp op : {WalkOp::walk0, WalkOp::walk4_x}) {
    WalkFn d = walk_generic(op).default_method();
    Error e = raised([&] { d(nullptr, kEnv, Value::fixnum(1), kExtra); });
    EXPECT_EQ(e.expected, "procedure");
    EXPECT_EQ(e.obj, Value::fixnum(1));
    Probe p(2 + extras(op));
    Error f = raised([&] { d(nullptr, kEnv, p.proc, kExtra); });
    EXPECT_EQ(f.expected, "Node");
  }
  // Through the checked entry too.
  Probe p(6);
  Error e = raised([&] {
    call(walk_checked_entry(WalkOp::walk4), {make_NOP(), kEnv, p.proc, kExtra[0], kExtra[1], kExtra[2], kExtra[3]});
  });
  EXPECT_EQ(e.proc_name(), "walk4");
}

}  // namespace
}  // namespace tarnwick
