#include <gtest/gtest.h>

#include "core/symbol.h"
#include "parse_util.h"

namespace tarnwick::test {
namespace {

// The object takes different forms depending on the error: a whole token as (kind . value), a kind
// alone such as NUMBER, a value alone such as b, or #f when there is nothing to show.
struct ErrorCase {
  const char* source;
  const char* message;
  const char* object;    // written with write_value
  const char* location;  // "name:pos", "" for none
};

class ParseErrorTable : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrorTable, Error) {
  const ErrorCase& c = GetParam();
  std::optional<Error> e = parse_error(c.source);
  // A source that parses gives nullopt; stopping here keeps the lines below from reading an empty
  // optional.
  ASSERT_TRUE(e) << c.source;
  EXPECT_EQ(e->proc_name(), "parser") << c.source;
  EXPECT_EQ(e->message, c.message) << c.source;
  EXPECT_EQ(write_value(e->obj), c.object) << c.source;
  EXPECT_EQ(location_text(e->location), c.location) << c.source;
}

// The trailing blank is part of the message and must stay, since messages are compared exactly.
constexpr const char* kExpectedId = "unexpected token. expected ID got: ";
constexpr const char* kUnexpected = "unexpected token: ";

// A location names the last character of the token where parsing stopped: in "if (a) b else c" the
// word else ends at 13. Without a line break, no semicolon is supplied before it. A bad left side
// of "in" is reported once "in" has been read, so "for (a = 1 in o)" gives 15, the place of o. In
// "throw\nx" the position 7 is likewise that of x, not of the break at 6. Errors at the end of
// input have no location, as EOF carries none.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParseErrorTable,
    testing::Values(
        ErrorCase{"if (a) b else c", kUnexpected, "(else . else)", "test.js:13"},
        ErrorCase{"x = 1 y = 2", kUnexpected, "(ID . y)", "test.js:7"},
        ErrorCase{"a ++ ++", kUnexpected, "(++ . \"++\")", "test.js:7"},
        ErrorCase{"do a; while (b) c", kUnexpected, "(ID . c)", "test.js:17"},
        ErrorCase{"}", kUnexpected, "(RBRACE . #\\})", "test.js:1"},
        ErrorCase{"var a b", "unexpected token, error or EOF", "b", "test.js:7"},
        ErrorCase{"var a in b", "unexpected token", "\"in\"", "test.js:8"},
        ErrorCase{"var 1", kExpectedId, "NUMBER", "test.js:5"},
        ErrorCase{"for (var i = 0 i < 1; i++) ;", "unexpected token, error or EOF", "i", "test.js:16"},
        ErrorCase{"for (var i)", "unexpected token, error or EOF", "#\\)", "test.js:11"},
        ErrorCase{"for (var a, b in o) s;", "Only one variable allowed in 'for ... in' loop", "b", "test.js:18"},
        ErrorCase{"for (var a, b = 1 in o) s;", "Only one variable allowed in 'for ... in' loop", "b", "test.js:22"},
        ErrorCase{"for (a = 1 in o) s;", "Bad left-hand side in 'for ... in' loop construct", "Vassig", "test.js:15"},
        ErrorCase{"for (a.b = 1 in o);", "Bad left-hand side in 'for ... in' loop construct", "Accsig", "test.js:17"},
        ErrorCase{"for (a += 1 in o);", "Bad left-hand side in 'for ... in' loop construct", "Vassig-op", "test.js:16"},
        ErrorCase{"for (a, b in o);", "Bad left-hand side in 'for ... in' loop construct", "Sequence", "test.js:14"},
        ErrorCase{"for (a + b in o);", "Bad left-hand side in 'for ... in' loop construct", "Binary", "test.js:15"},
        ErrorCase{"for (!a in o);", "Bad left-hand side in 'for ... in' loop construct", "Unary", "test.js:12"},
        ErrorCase{"for (a++ in o);", "Bad left-hand side in 'for ... in' loop construct", "Postfix", "test.js:13"},
        ErrorCase{"for (a b) s;", kUnexpected, "(ID . b)", "test.js:8"},
        ErrorCase{"switch (x) { default: default: }", "Only one default-clause allowed", "(default . default)",
                  "test.js:29"},
        ErrorCase{"switch (x) { a(); }", kUnexpected, "(ID . a)", "test.js:14"},
        ErrorCase{"switch (x) { case 1: a()", kUnexpected, "(EOF . #eof-object)", ""},
        ErrorCase{"throw\nx", "throw must have a value", "#f", "test.js:7"},
        ErrorCase{"function () {}", kExpectedId, "LPAREN", "test.js:10"},
        ErrorCase{"if (a) function () {}", kExpectedId, "LPAREN", "test.js:17"},
        ErrorCase{"function f(a,) {}", kExpectedId, "RPAREN", "test.js:14"},
        ErrorCase{"function f(a b) {}", "unexpected token. expected RPAREN got: ", "ID", "test.js:14"},
        ErrorCase{"try {} catch {}", "unexpected token. expected LPAREN got: ", "LBRACE", "test.js:14"},
        ErrorCase{"#", "eof or error", "(ERROR . #\\#)", "test.js:1"},
        // Input that ends too early: no location.
        ErrorCase{"{", "unexpected end of file", "#f", ""},
        ErrorCase{"if (", "unexpected end of file", "#f", ""},
        ErrorCase{"function f() {", "eof or error", "(EOF . #eof-object)", ""},
        ErrorCase{"if (a", "unexpected token. expected RPAREN got: ", "EOF", ""}));

// In an object literal, a trailing comma or a keyword as a name is reported as a missing colon, at
// the token in the name's place: the brace at 8 in "({a: 1,})". Bad regular expressions have no
// location, because the reader's tokens carry none, and their object is the first character after
// the slash. In "f(/[/]/)" the literal ends at the slash inside the brackets, so the call then
// meets the bracket at 6.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ParseErrorTable,
    testing::Values(
        ErrorCase{"a.class", kExpectedId, "class", "test.js:7"},
        ErrorCase{"f(a,)", kUnexpected, "(RPAREN . #\\))", "test.js:5"},
        ErrorCase{"f(a b)", "unexpected token. expected COMMA got: ", "ID", "test.js:5"},
        ErrorCase{"a[1", "unexpected token. expected RBRACKET got: ", "EOF", ""},
        ErrorCase{"[1 2]", "unexpected token. expected RBRACKET got: ", "NUMBER", "test.js:4"},
        ErrorCase{"a ? b", "unexpected token. expected : got: ", "EOF", ""},
        ErrorCase{"({a: 1,})", "unexpected token. expected : got: ", "RBRACE", "test.js:8"},
        ErrorCase{"({: 1})", kUnexpected, "(: . \":\")", "test.js:3"},
        ErrorCase{"({if: 1})", "unexpected token. expected : got: ", "if", "test.js:4"},
        ErrorCase{"({a 1})", "unexpected token. expected : got: ", "NUMBER", "test.js:5"},
        ErrorCase{"({a: 1 b: 2})", "unexpected token. expected COMMA got: ", "ID", "test.js:8"},
        ErrorCase{"x = @", kUnexpected, "(ERROR . #\\@)", "test.js:5"},
        ErrorCase{"x = )", kUnexpected, "(RPAREN . #\\))", "test.js:5"},
        ErrorCase{"x = ", "unexpected end of file", "#f", ""},
        ErrorCase{"x = /", "unfinished regular expression literal", "#f", ""},
        ErrorCase{"x = /abc\n/", "bad regular-expression literal", "#\\a", ""},
        ErrorCase{"x = /\n", "bad regular-expression literal", "#\\newline", ""},
        ErrorCase{"f(/[/]/)", "unexpected token. expected COMMA got: ", "RBRACKET", "test.js:6"},
        ErrorCase{"x = 'abc", kUnexpected, "(ERROR . #\\')", "test.js:5"}));

TEST(ParseErrors, PragmaSourceErrorsPassThrough) {
  std::optional<Error> e = error_from([] {
    parse_text(std::string("a = \0", 5), PragmaSource([]() -> Value {
                 raise("parse", "An error occured in parsing process", Value::False());
               }));
  });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->proc_name(), "parse");
  EXPECT_EQ(e->message, "An error occured in parsing process");
}

TEST(ParseErrors, PragmaTextMustBeAString) {
  std::optional<Error> e =
      error_from([] { parse_text(std::string("\0", 1), PragmaSource([]() -> Value { return Value::fixnum(3); })); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->proc_name(), "js-pragma");
  EXPECT_EQ(e->expected, "bstring");
  EXPECT_EQ(e->obj, Value::fixnum(3));
}

TEST(ParseErrors, PragmaProcedureOfWrongArity) {
  Procedure* src = make_procedure("src", 1, [](Procedure*, const Value*, int) -> Value { return make_string(""); });
  std::optional<Error> e = error_from([&] { checked_parse(string_port(std::string("\0", 1)), src); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->proc_name(), "js-pragma:Wrong number of arguments");
  EXPECT_EQ(e->obj, Value(src));
}

TEST(ParseErrors, CheckedParseTestsThePragmaSourceFirst) {
  Procedure* src = make_procedure("src", 0, [](Procedure*, const Value*, int) -> Value { return make_string(""); });
  // Both arguments are wrong here, and the error is about the second, 2. With a valid procedure in
  // its place, the second call gets as far as the port check and reports 1.
  std::optional<Error> e1 = error_from([] { checked_parse(Value::fixnum(1), Value::fixnum(2)); });
  ASSERT_TRUE(e1);
  EXPECT_EQ(e1->proc_name(), "_parse");
  EXPECT_EQ(e1->expected, "procedure");
  EXPECT_EQ(e1->obj, Value::fixnum(2));
  std::optional<Error> e2 = error_from([&] { checked_parse(Value::fixnum(1), src); });
  ASSERT_TRUE(e2);
  EXPECT_EQ(e2->proc_name(), "_parse");
  EXPECT_EQ(e2->expected, "input-port");
  EXPECT_EQ(e2->obj, Value::fixnum(1));
}

TEST(ParseErrors, LexerErrorsPassThrough) {
  InputPort* in = string_port("x");
  // Closing the port makes the first token read fail; the error keeps the lexer's procedure name
  // and is not rewrapped as a parser error.
  close_input_port(in);
  std::optional<Error> e = error_from([&] { parse(in, PragmaSource(no_pragma)); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->proc_name(), "regular-grammar");
}

}  // namespace
}  // namespace tarnwick::test
