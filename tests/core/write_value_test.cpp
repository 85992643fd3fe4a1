// write_value: every value as text, ending on shared and circular
// structure.
#include <gtest/gtest.h>

#include "ast/nodes.h"
#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"

namespace tarnwick {
namespace {

TEST(WriteValue, Atoms) {
  EXPECT_EQ(write_value(Value::False()), "#f");
  EXPECT_EQ(write_value(Value::Nil()), "()");
  EXPECT_EQ(write_value(Value::fixnum(-42)), "-42");
  EXPECT_EQ(write_value(intern("Var-Decl-List")), "Var-Decl-List");
  EXPECT_EQ(write_value(make_string("a\"b\n")), "\"a\\\"b\\n\"");
  EXPECT_EQ(display_value(make_string("a\"b")), "a\"b");
  EXPECT_EQ(write_value(list({Value::fixnum(1), cons(intern("a"), intern("b"))})), "(1 (a . b))");
}

TEST(WriteValue, SharedAndCircularStructure) {
  // A list whose last cell points back to its first.
  Value l = list({Value::fixnum(1), Value::fixnum(2)});
  set_cdr_x(cdr(l), l);
  EXPECT_EQ(write_value(l), "#0=(1 2 . #0#)");
  // A cycle entered below the head.
  Value m = list({Value::fixnum(1), Value::fixnum(2), Value::fixnum(3)});
  set_cdr_x(cddr(m), cdr(m));
  EXPECT_EQ(write_value(m), "(1 . #0=(2 3 . #0#))");
  // A list that holds itself.
  Value s = list({Value::fixnum(1)});
  set_car_x(s, s);
  EXPECT_EQ(write_value(s), "#0=(#0#)");
  // Shared but not circular.
  Value x = list({Value::fixnum(1)});
  EXPECT_EQ(write_value(list({x, x})), "(#0=(1) #0#)");
  // A node whose field holds itself.
  auto* w = make_While(nullptr, make_NOP());
  w->test = w;
  EXPECT_EQ(write_value(w), "#0=#|While test:#0# body:#|NOP||");
  // A node shared by two fields.
  Node* r = make_Ref(intern("r"));
  EXPECT_EQ(write_value(make_While(r, r)), "#|While test:#0=#|Ref id:r| body:#0#|");
  // A node reached again through a list.
  auto* b = make_Block(Value::Nil());
  b->stmts = list({b});
  EXPECT_EQ(write_value(b), "#0=#|Block stmts:(#0#)|");
}

TEST(WriteValue, DeepAndLongStructureEnds) {
  Node* n = make_NOP();
  for (int i = 0; i < 100000; ++i) n = make_Unary(intern("-"), n);
  std::string s = write_value(n);
  EXPECT_NE(s.find("..."), std::string::npos);
  ListBuilder b;
  for (int i = 0; i < 100000; ++i) b.push(Value::fixnum(i % 10));
  EXPECT_EQ(write_value(b.done()).size(), 2u * 100000 + 1);
}

}  // namespace
}  // namespace tarnwick
