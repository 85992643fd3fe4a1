/*
 * Sends source texts through the parser and the printer in one step and compares what lands on the
 * output port. Valid texts go through the pp helper, while error_of catches the failures and hands
 * back the text written before them. The checked form takes untyped values, so a table of badly
 * typed arguments exercises its tests.
 */
#include <gtest/gtest.h>
#include <string>

#include "print_util.h"

namespace tarnwick::test {
namespace {

TEST(JsPp, ReformatsAndSqueezes) {
  EXPECT_EQ(pp("x=1;if(x)y();", false), "x = 1;\nif (x)\n   y();\n");
  EXPECT_EQ(pp("x=1;if(x)y();", true), "x=1;if(x)y();");
  EXPECT_EQ(pp("(a)+(b);"), "a+b;");
  EXPECT_EQ(pp("(a+b)*c;"), "(a+b)*c;");
  // Comments, line breaks and spacing of the source are not kept.
  EXPECT_EQ(pp("a // one\n/* two\n */  b\n\n c"), "a;b;c;");
  EXPECT_EQ(pp(""), "");
  EXPECT_EQ(pp("", false), "");
  // A pragma's text comes from the pragma source.
  EXPECT_EQ(pp(std::string_view("x = \0;", 6)), "x=(P);");
}

TEST(JsPp, SyntaxErrorWritesNothing) {
  std::string written;
  // The error lies in the second statement, so an empty port means that nothing is printed before
  // the whole text has been parsed.
  auto e = error_of([](OutputPort* p) { js_pp(string_port("a; b = ;"), p, PragmaSource(no_pragma)); }, &written);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->proc_name(), "parser");
  EXPECT_EQ(written, "");
}

TEST(JsPp, CheckedFormTestsItsArgumentsInOrder) {
  Value in = string_port("a;");
  Value out = open_output_string();
  Value pragma = make_procedure("pragma", 0, [](Procedure*, const Value*, int) { return Value(make_string("P")); });
  struct {
    Value in, out, pragma, width;
    const char* expected;
  } cases[] = {
      {Value::False(), Value::False(), Value::False(), Value::False(), "bint"},
      {Value::False(), Value::False(), Value::False(), Value::fixnum(3), "procedure"},
      {Value::False(), Value::False(), pragma, Value::fixnum(3), "output-port"},
      {Value::False(), out, pragma, Value::fixnum(3), "input-port"},
  };
  // Row by row one more argument is good, from the width leftwards, and the type reported moves on
  // with it: the width is tested first and the input port last.
  for (auto& c : cases) {
    auto e = error_of([&](OutputPort*) { checked_js_pp(c.in, c.out, c.pragma, Value::True(), c.width); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->proc_name(), "_js-pp");
    EXPECT_EQ(e->expected, c.expected);
  }
  // Zero is not false, so it asks for compressed output; the pretty form would end in a line
  // break.
  checked_js_pp(in, out, pragma, Value::fixnum(0), Value::fixnum(3));
  EXPECT_EQ(out.as_output_port()->str(), "a;");
}

}  // namespace
}  // namespace tarnwick::test
