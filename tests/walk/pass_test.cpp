// The pass facility: dispatch by class with a class's own method winning,
// the walking default, the checked entry, the method's own class test,
// the stack guard on the pass's recursion, and the env's type tested for
// the methods of a pass with a record env.
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "core/list.h"
#include "core/stack.h"
#include "walk/pass.h"
#include "test_support.h"
#include "walk/walk.h"

namespace tarnwick {
namespace {

using test::error_text;

// Renames every Ref to `renamed`, counts the Calls it passes.
struct Counter : StructObj {
  static const StructType type;
  long calls = 0;
  Counter() : StructObj(&type) {}
};
const StructType Counter::type{"counter"};

Pass<Counter>& renamer() {
  static Pass<Counter>* p = [] {
    auto* pass = new Pass<Counter>("rename!");
    pass->attach<Ref>(+[](Ref*, Counter*) -> Node* { return make_Ref(intern("renamed")); });
    pass->attach<Call>(+[](Call* c, Counter* env) -> Node* {
      env->calls++;
      return renamer().walk(c, env);
    });
    return pass;
  }();
  return *p;
}

TEST(Pass, OwnMethodWinsAndDefaultWalksChildren) {
  // f(a, g(b)): the Calls count, the Refs are replaced in place; a Decl
  // (a subclass of Ref) takes Ref's method.
  Node* inner = make_Call(static_cast<Node*>(make_Ref(intern("g"))), list({make_Ref(intern("b"))}));
  Call* outer = make_Call(static_cast<Node*>(make_Ref(intern("f"))), list({make_Decl(intern("a")), inner}));
  Node* stmt = make_Block(list({outer}));
  auto* counter = arena_new<Counter>();
  EXPECT_EQ(renamer()(stmt, counter), stmt);
  EXPECT_EQ(counter->calls, 2);
  EXPECT_EQ(cast<Ref>(outer->fun)->id->view(), "renamed");
  EXPECT_EQ(cast<Ref>(car(outer->args).as_node())->id->view(), "renamed");
  EXPECT_TRUE(isa<Ref>(car(cast<Call>(inner)->args).as_node()));
  EXPECT_STREQ(renamer().method_name(ClassId::Decl), "rename!-Ref");
  EXPECT_STREQ(renamer().method_name(ClassId::If), "rename!-default");
}

TEST(Pass, WalkGoesThroughAClassOwnWalkMethod) {
  // The default walk visits the children itself only where walk0! would
  // run the class's generated method; one attached in its place runs.
  Generic<WalkFn>& walk = walk_generic(WalkOp::walk0_x);
  static WalkFn generated;
  static int runs;
  generated = walk.method_for(ClassId::Call);
  runs = 0;
  walk.attach(ClassId::Call, +[](Node* n, Value env, Value p, const Value* x) -> Node* {
    ++runs;
    EXPECT_EQ(p, Value(renamer().entry()));
    return generated(n, env, p, x);
  });
  Call* call = make_Call(static_cast<Node*>(make_Ref(intern("f"))), list({make_Ref(intern("a"))}));
  renamer()(make_Block(list({call})), arena_new<Counter>());
  walk.attach(ClassId::Call, generated);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(cast<Ref>(car(call->args).as_node())->id->view(), "renamed");
}

TEST(Pass, CheckedEntryAndRecordsAreTested) {
  EXPECT_EQ(error_text([] { renamer().checked(Value::False(), Value::False()); }),
            "_rename!: Type `Node' expected, `bbool' provided #f");
  // walk0! hands absent parts to the entry: a Try without catch.
  Node* t = make_Try(static_cast<Node*>(make_Block(Value::Nil())), Value::False(), make_Block(Value::Nil()));
  EXPECT_EQ(error_text([&] { renamer()(t, Value::False()); }), "_rename!: Type `Node' expected, `bbool' provided #f");
  Node* call = make_Call(static_cast<Node*>(make_Ref(intern("f"))), Value::Nil());
  EXPECT_EQ(error_text([&] { renamer()(call, Value::fixnum(1)); }),
            "rename!: Type `struct' expected, `bint' provided 1");
  Value args[] = {call, arena_new<Counter>()};
  EXPECT_TRUE(call_procedure("test", renamer().entry(), args, 2).is_node());
}

TEST(Pass, DeepRecursionStopsCleanly) {
  // A chain of 200,000 nested blocks, walked with a small stack: the
  // pass's guard raises instead of overflowing.
  Node* n = make_NOP();
  for (int i = 0; i < 200000; ++i) n = make_Block(list({n}));
  std::string err;
  run_on_big_stack([&] { err = error_text([&] { renamer()(n, Value::False()); }); }, size_t{8} << 20);
  EXPECT_NE(err.find("Nesting too deep"), std::string::npos) << err;
  run_on_big_stack([&] { err = error_text([&] { renamer()(n, Value::False()); }); });
  EXPECT_EQ(err, "(no error)");
}

}  // namespace
}  // namespace tarnwick
