// The tagged word: each kind of value answers to its own tests only, and
// a list cell is its two fields.
#include <gtest/gtest.h>

#include <string>

#include "ast/nodes.h"
#include "core/arena.h"
#include "core/error.h"
#include "core/list.h"
#include "core/port.h"
#include "core/symbol.h"

namespace tarnwick {
namespace {

// Builds a table of sample values, from constants and fixnums to arena objects and list cells, and
// checks how the predicates and type_name class each row. The remaining checks go through a cell:
// a change made through the tagged word must show in the Pair it points to, and the arena must
// grow by the cells alone. The record type here exists only to supply a struct row for the table.
const StructType kTestRecord{"test-record"};
struct TestRecord : StructObj {
  // The object keeps to the type it is given here, yet type_name is expected to answer "struct"
  // for it, not "test-record".
  TestRecord() : StructObj(&kTestRecord) {}
};

Value ignore(Procedure*, const Value*, int) { return Value::Unspec(); }

TEST(Value, EachKindAnswersToItsOwnTests) {
  // Lives in the test's frame, so a cell outside the arena must be classed just like one from
  // cons.
  Pair on_stack(Value::fixnum(1), Value::Nil());
  struct Case {
    const char* what;
    Value v;
    // A node sets both node and obj, while a cell sets neither: pairs are not objects to is_obj.
    bool pair, node, obj;
    std::string type;
  };
  const Case cases[] = {
      {"unset", Value::Unset(), false, false, false, "unset"},
      {"#f", Value::False(), false, false, false, "bbool"},
      {"#t", Value::True(), false, false, false, "bbool"},
      {"()", Value::Nil(), false, false, false, "bnil"},
      {"unspecified", Value::Unspec(), false, false, false, "unspecified"},
      {"eof", Value::Eof(), false, false, false, "eof-object"},
      {"0", Value::fixnum(0), false, false, false, "bint"},
      {"-3", Value::fixnum(-3), false, false, false, "bint"},
      {"large", Value::fixnum(-(1L << 61)), false, false, false, "bint"},
      {"char 0", Value::character(0), false, false, false, "bchar"},
      {"char 255", Value::character(255), false, false, false, "bchar"},
      {"string", make_string("s"), false, false, true, "bstring"},
      {"symbol", intern("s"), false, false, true, "symbol"},
      {"node", make_NOP(), false, true, true, "NOP"},
      {"procedure", make_procedure("p", 0, ignore), false, false, true, "procedure"},
      {"port", stdout_port(), false, false, true, "output-port"},
      {"record", arena_new<TestRecord>(), false, false, true, "struct"},
      {"cell", cons(Value::Nil(), Value::Nil()), true, false, false, "pair"},
      {"cell on the stack", &on_stack, true, false, false, "pair"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.is_pair(), c.pair) << c.what;
    // The list answer is derived, not tabled: "()" has pair false but must still be a list.
    EXPECT_EQ(c.v.is_list(), c.pair || c.v.is_nil()) << c.what;
    EXPECT_EQ(c.v.is_node(), c.node) << c.what;
    EXPECT_EQ(c.v.is_obj(), c.obj) << c.what;
    EXPECT_EQ(type_name(c.v), c.type) << c.what;
  }
  Value v = &on_stack;
  EXPECT_EQ(v.as_pair(), &on_stack);
  set_cdr_x(v, Value::fixnum(2));
  EXPECT_EQ(on_stack.cdr, Value::fixnum(2));
  EXPECT_EQ(write_value(v), "(1 . 2)");
}

TEST(Value, ACellTakesSixteenBytes) {
  size_t before = arena_bytes_used();
  ListBuilder b;
  for (int i = 0; i < 1000; ++i) b.push(Value::fixnum(i));
  // Fixnums live in the word itself and the builder takes nothing from the arena, so 1000 pushes
  // cost exactly 16000 bytes.
  EXPECT_EQ(arena_bytes_used() - before, 16u * 1000);
  EXPECT_EQ(length(b.done()), 1000);
}

}  // namespace
}  // namespace tarnwick
