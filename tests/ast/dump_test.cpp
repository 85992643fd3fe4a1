// The tree dump of the verbose output: one node per line, fields through
// the class descriptors.
#include <gtest/gtest.h>

#include "ast/dump.h"
#include "class_table.h"

namespace tarnwick {
namespace {

using namespace testing_support;

TEST(Dump, SmallTree) {
  Node* a = make_Ref(intern("a"));
  Node* test = make_Binary(a, intern("+"), make_Number(str("1")));
  Node* lhs = make_Access(make_Ref(intern("x")), make_String(str("'y'")));
  Node* els = make_Accsig(lhs, make_String(str("\"s\"")));
  Node* arr = make_Array(list({make_Array_Element(0, a)}), 2);
  Node* tree = make_Block(list({make_If(test, make_Return(Value::False()), els), arr}));
  EXPECT_EQ(dump_tree_string(tree),
            "Block\n"
            "  stmts:\n"
            "    [0] If\n"
            "      test: Binary op=+\n"
            "        lhs: Ref id=a\n"
            "        rhs: Number val=\"1\"\n"
            "      then: Return val=#f\n"
            "      else: Accsig\n"
            "        lhs: Access\n"
            "          obj: Ref id=x\n"
            "          field: String val=\"'y'\"\n"
            "        rhs: String val=\"\\\"s\\\"\"\n"
            "    [1] Array len=2\n"
            "      els:\n"
            "        [0] Array-Element index=0\n"
            "          expr: Ref id=a\n");
}

TEST(Dump, SharedAndCircularStructure) {
  // A node standing in two places is written twice; a node that contains
  // itself is cut off.
  Node* r = make_Ref(intern("r"));
  auto* w = make_While(r, r);
  w->body = w;
  EXPECT_EQ(dump_tree_string(w),
            "While\n"
            "  test: Ref id=r\n"
            "  body: #<cycle>\n");
  // A list that runs back into itself ends, with or without nodes in it.
  Value l = list({r, make_NOP()});
  set_cdr_x(cdr(l), l);
  EXPECT_EQ(dump_tree_string(make_Block(l)),
            "Block\n"
            "  stmts:\n"
            "    [0] Ref id=r\n"
            "    [1] NOP\n"
            "    . #<cycle>\n");
  Value k = list({Value::fixnum(1)});
  set_cdr_x(k, k);
  EXPECT_EQ(dump_tree_string(make_Sequence(k)), "Sequence exprs=#0=(1 . #0#)\n");
  // A value that is not a node is written as such.
  EXPECT_EQ(dump_tree_string(Value::False()), "#f\n");
}

}  // namespace
}  // namespace tarnwick
