// Generic operations: dispatch by class with inheritance, and the walk
// generics' registration.
#include <gtest/gtest.h>

#include "../ast/class_table.h"
#include "walk/walk.h"

namespace tarnwick {
namespace {

using namespace testing_support;

using Fn = int (*)(const Node*);
int m_default(const Node*) { return 0; }
int m_ref(const Node*) { return 1; }
int m_decl(const Node*) { return 2; }
int m_assig(const Node*) { return 3; }
int m_vassig(const Node*) { return 4; }

// The method a class gets: its own, else its nearest ancestor's, by the
// test table's hierarchy.
Fn expected(const std::vector<std::pair<const char*, Fn>>& own, std::string_view cls) {
  for (const char* c = row(cls).name; c; c = row(c).super)
    for (const auto& [name, fn] : own)
      if (std::string_view(name) == c) return fn;
  return m_default;
}

void expect_table(const Generic<Fn>& g, const std::vector<std::pair<const char*, Fn>>& own) {
  for (const ClassRow& r : class_rows()) {
    ClassId c = class_id(r.name);
    EXPECT_EQ(g.method_for(c), expected(own, r.name)) << r.name;
    EXPECT_EQ(g.dispatch(default_instance(c)), g.method_for(c));
  }
}

TEST(Generic, InheritanceInBothAttachmentOrders) {
  std::vector<std::pair<const char*, Fn>> own = {
      {"Ref", m_ref}, {"Decl", m_decl}, {"Assig", m_assig}, {"Vassig", m_vassig}};
  // Superclasses first.
  Generic<Fn> a("a", m_default);
  expect_table(a, {});
  for (const auto& [name, fn] : own) a.attach(class_id(name), fn);
  expect_table(a, own);
  // Subclasses first: an own method is never displaced by an ancestor's.
  Generic<Fn> b("b", m_default);
  for (auto it = own.rbegin(); it != own.rend(); ++it) b.attach(class_id(it->first), it->second);
  expect_table(b, own);
  // A few by hand.
  EXPECT_EQ(b(make_Decl(intern("d"))), 2);
  EXPECT_EQ(b(make_Param(intern("p"))), 1);
  EXPECT_EQ(b(make_Lib_Binding(intern("l"))), 1);
  EXPECT_EQ(b(make_Fun_Binding(nullptr, nullptr)), 4);
  EXPECT_EQ(b(make_Accsig_op(nullptr, nullptr, nullptr)), 3);
  EXPECT_EQ(b(Node_nil()), 0);
  EXPECT_EQ(b(make_NOP()), 0);
  EXPECT_TRUE(b.has_own_method(ClassId::Decl));
  EXPECT_FALSE(b.has_own_method(ClassId::Param));
  EXPECT_STREQ(b.name(), "b");
}

TEST(Generic, MethodOnTheRoot) {
  Generic<Fn> g("g", m_default);
  g.attach(ClassId::Node, m_ref);
  g.attach(ClassId::Fun_Binding, m_decl);
  expect_table(g, {{"Node", m_ref}, {"Fun-Binding", m_decl}});
}

// The walk methods each class uses: 54 classes have their own, the 8 of
// the normal form and the CPS output inherit, Node has none; walk4 and
// walk4! have no method at all.
TEST(WalkGenerics, Registration) {
  const char* names[] = {"walk0", "walk1", "walk2", "walk3", "walk4", "walk0!", "walk1!", "walk2!", "walk3!", "walk4!"};
  std::pair<const char*, const char*> inherit[] = {
      {"Var-Program", "Program"}, {"Var-Fun", "Fun"},     {"Cps-Code", "Fun"},  {"Continu", "Fun"},
      {"Named-Continu", "Named-Fun"}, {"Call-Cont", "Call"}, {"Call-Cps", "Call"}, {"Lib-Binding", "Ref"}};
  for (int op = 0; op < kNumWalkOps; ++op) {
    SCOPED_TRACE(names[op]);
    const Generic<WalkFn>& g = walk_generic(static_cast<WalkOp>(op));
    EXPECT_STREQ(g.name(), names[op]);
    Procedure* entry = walk_checked_entry(static_cast<WalkOp>(op));
    EXPECT_EQ(std::string(entry->name), std::string("_") + names[op]);
    EXPECT_TRUE(entry->accepts(3 + op % 5));
    EXPECT_FALSE(entry->accepts(2 + op % 5));
    bool none = op % 5 == 4;
    int own = 0;
    for (const ClassRow& r : class_rows()) {
      ClassId c = class_id(r.name);
      if (g.has_own_method(c)) ++own;
      const char* from = nullptr;
      for (const auto& [sub, super] : inherit)
        if (std::string_view(sub) == r.name) from = super;
      if (none || std::string_view(r.name) == "Node") {
        EXPECT_EQ(g.method_for(c), g.default_method()) << r.name;
      } else if (from) {
        EXPECT_FALSE(g.has_own_method(c)) << r.name;
        EXPECT_EQ(g.method_for(c), g.method_for(class_id(from))) << r.name;
      } else {
        EXPECT_TRUE(g.has_own_method(c)) << r.name;
        EXPECT_NE(g.method_for(c), g.default_method()) << r.name;
      }
    }
    EXPECT_EQ(own, none ? 0 : 54);
  }
}

}  // namespace
}  // namespace tarnwick
