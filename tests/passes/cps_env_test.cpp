// The state of the CPS transformation: the environment's stacks and
// labels, the name generators, the shared names, and the source names
// that the output reserves.
#include "passes/cps_env.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "core/symbol.h"
#include "passes/cpstrans.h"

namespace tarnwick {
namespace {

using test::error_from;

std::string name_of(const Ref* r) { return r ? std::string(r->id->view()) : "null"; }

// The number a generated name ends in.
long number_of(const Ref* r) { return std::stol(std::string(r->id->view().substr(2))); }

TEST(CpsEnv, StacksAndLabels) {
  Ref* r1 = make_Ref(intern("r1"));
  Ref* r2 = make_Ref(intern("r2"));
  Ref* r3 = make_Ref(intern("r3"));
  Symbol* L = intern("L");
  CpsEnv* env = empty_env();
  EXPECT_EQ(peek_break(env), nullptr);
  EXPECT_EQ(get_current_return(env), nullptr);
  // Outer loop labeled L, inner loop M, and a switch (unlabeled) inside.
  push_stack_labeled_break(env, L, r1);
  push_stack_labeled_break(env, intern("M"), r2);
  push_stack_break(env, r3);
  EXPECT_EQ(name_of(peek_break(env)), "r3");
  EXPECT_EQ(name_of(search_labeled_break(env, L)), "r1");  // passes over r3 and the entry of M
  EXPECT_EQ(name_of(search_labeled_break(env, intern("M"))), "r2");
  EXPECT_EQ(search_labeled_break(env, intern("N")), nullptr);
  pop_stack_all_break(env);
  EXPECT_EQ(name_of(peek_break(env)), "r2");  // a labeled entry also serves an unlabeled break
  pop_stack_all_break(env);
  pop_stack_all_break(env);
  auto e = error_from([&] { pop_stack_all_break(env); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->describe(), "pop-stack-all-break: No more breaks to pop #f");
  e = error_from([&] { pop_stack_all_continue(env); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->describe(), "pop-stack-all-continue: No more continues to pop #f");

  // A loop takes the pending label for both of its targets, once.
  set_label(env, L);
  enter_loop(env, r1, r2);
  EXPECT_TRUE(take_label(env).is_false());
  EXPECT_EQ(name_of(search_labeled_break(env, L)), "r1");
  EXPECT_EQ(name_of(search_labeled_continue(env, L)), "r2");
  enter_loop(env, r3, r3);
  EXPECT_EQ(name_of(search_labeled_continue(env, L)), "r2");
  EXPECT_EQ(name_of(peek_continue(env)), "r3");
  leave_loop(env);
  leave_loop(env);
  EXPECT_EQ(peek_continue(env), nullptr);

  // A function body starts afresh: nothing but its return point.
  CpsEnv* inner = return_env(r1);
  EXPECT_EQ(get_current_return(inner), r1);
  EXPECT_EQ(peek_break(inner), nullptr);
  EXPECT_TRUE(take_label(inner).is_false());
}

TEST(CpsEnv, GeneratedNames) {
  // The fixed names were the first drawn.
  EXPECT_EQ(name_of(v1()), "_v1");
  EXPECT_EQ(name_of(k1()), "_k1");
  // Each generator counts on its own, one up per draw.
  Ref* a = gen_var();
  Ref* k = gen_kvar();
  Ref* b = gen_var();
  EXPECT_EQ(number_of(b), number_of(a) + 1);
  EXPECT_EQ(name_of(k).substr(0, 2), "_k");
  EXPECT_EQ(number_of(gen_kvar()), number_of(k) + 1);
  // Slots: new nodes with the derived name, no counter moved.
  Ref* s = extend_var(a, 3);
  EXPECT_EQ(name_of(s), name_of(a) + "_3");
  EXPECT_NE(extend_var(a, 3), s);
  EXPECT_EQ(extend_var(a, 3)->id, s->id);
  EXPECT_EQ(number_of(gen_var()), number_of(b) + 1);
  auto e = error_from([] { extend_var(Value::fixnum(1), 0); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->describe(), "extend-var: Type `Ref' expected, `bint' provided 1");
}

TEST(CpsEnv, HostNames) {
  const HostNames& h = host();
  const Lib_Binding* all[] = {h.access, h.funcall, h.accsig, h.methodcall, h.new_, h.makefun, h.this_};
  const char* names[] = {"__ACCESS", "__FUNCALL", "__ACCSIG", "__METHODCALL", "__NEW", "__MAKEFUN", "_this"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(all[i]->cls, ClassId::Lib_Binding);
    EXPECT_EQ(all[i]->id->view(), names[i]);
  }
}

TEST(CpsEnv, ReservedSourceNames) {
  const char* reserved[] = {"_this",  "_c_g",     "_res_or_tramp", "__Tramp",   "__FUNCALL", "__METHODCALL",
                            "__NEW",  "__ACCESS", "__ACCSIG",      "__MAKEFUN", "_v1",       "_v12_0",
                            "_v3_45", "_k7",      "_t2",           "_t007"};
  const char* allowed[] = {"_v",   "_k",     "_t",      "_v_1",       "_v1_", "_v1_2_3",   "_vx",
                           "_k1a", "_this1", "__tramp", "__FUNCALLS", "v1",   "arguments", "__proto__",
                           "_k1_0", "_t1_2", "undefined"};
  for (const char* name : reserved) {
    auto e = error_from([&] { check_source_name(make_Ref(intern(name))); });
    ASSERT_TRUE(e) << name;
    EXPECT_EQ(e->describe(), std::string("cps-trans!: Identifier reserved for the generated code! ") + name);
  }
  for (const char* name : allowed) EXPECT_FALSE(error_from([&] { check_source_name(make_Ref(intern(name))); })) << name;
  // Declared in a function, `undefined` is refused too, and so is the rest.
  for (const char* name : {"undefined", "_this", "_v3_45"}) {
    auto e = error_from([&] { check_function_name(make_Ref(intern(name))); });
    ASSERT_TRUE(e) << name;
    EXPECT_EQ(e->describe(), std::string("cps-trans!: Identifier reserved for the generated code! ") + name);
  }
  EXPECT_FALSE(error_from([&] { check_function_name(make_Ref(intern("_k1_0"))); }));
  // `arguments` is refused inside a function only.
  Ref* arguments = make_Ref(intern("arguments"));
  EXPECT_FALSE(error_from([&] { check_name_use(arguments, empty_env()); }));
  auto e = error_from([&] { check_name_use(arguments, return_env(make_Ref(intern("r")))); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->describe(), "cps-trans!: Arguments object not supported yet! arguments");
}

}  // namespace
}  // namespace tarnwick
