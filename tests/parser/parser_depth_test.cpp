// Deep and long inputs: long chains are loops in the parser; deep nesting
// parses on a big stack and fails cleanly on a small one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/stack.h"
#include "deep_inputs.h"
#include "parse_util.h"

namespace tarnwick::test {
namespace {

using testing_support::deep_inputs;
using testing_support::Nesting;
using testing_support::repeat;

Node* first_statement(Program* p) { return car(cast<Block>(p->body)->stmts).as_node(); }

Program* parse_on_big_stack(const std::string& src) {
  Program* p = nullptr;
  run_on_big_stack([&] { p = parse_text(src); });
  return p;
}

TEST(ParserDepth, MillionTermChainIsALoop) {
  // Parsed on the test's own thread: no recursion per operator.
  std::string src = "a" + repeat("+a", 999999);
  Node* n = first_statement(parse_text(src));
  size_t terms = 1;
  while (isa<Binary>(n)) {
    ++terms;
    EXPECT_TRUE(isa<Ref>(cast<Binary>(n)->rhs));
    n = cast<Binary>(n)->lhs;
  }
  EXPECT_EQ(terms, 1000000u);
}

TEST(ParserDepth, MillionElseIfChainIsALoop) {
  std::string src = repeat("if (a) b; else ", 999999) + "if (a) b; else c;";
  Node* n = first_statement(parse_text(src));
  size_t ifs = 0;
  while (isa<If>(n)) {
    ++ifs;
    n = cast<If>(n)->else_;
  }
  EXPECT_EQ(ifs, 1000000u);
  EXPECT_TRUE(isa<Ref>(n));
}

TEST(ParserDepth, LongChainsOfOtherOperatorsAreLoops) {
  Node* n = first_statement(parse_text(repeat("a = ", 100000) + "b"));
  size_t depth = 0;
  for (; isa<Vassig>(n); n = cast<Vassig>(n)->rhs) ++depth;
  EXPECT_EQ(depth, 100000u);
  n = first_statement(parse_text(repeat("!", 100000) + "b"));
  for (depth = 0; isa<Unary>(n); n = cast<Unary>(n)->expr) ++depth;
  EXPECT_EQ(depth, 100000u);
  n = first_statement(parse_text(repeat("new ", 100000) + "b"));
  for (depth = 0; isa<New>(n); n = cast<New>(n)->class_) ++depth;
  EXPECT_EQ(depth, 100000u);
}

TEST(ParserDepth, DeepNestingParsesOnABigStack) {
  for (const Nesting& in : deep_inputs()) {
    SCOPED_TRACE(in.name);
    Program* p = nullptr;
    EXPECT_NO_THROW(p = parse_on_big_stack(in.source));
    EXPECT_NE(p, nullptr);
  }
}

TEST(ParserDepth, DeepNestingFailsCleanlyOnASmallStack) {
  for (const Nesting& in : deep_inputs()) {
    SCOPED_TRACE(in.name);
    std::optional<Error> err;
    run_on_big_stack([&] { err = error_from([&] { parse_text(in.source); }); }, size_t{2} << 20);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->proc_name(), "parser");
    EXPECT_NE(err->message.find("Nesting too deep"), std::string::npos) << err->message;
  }
}

// Past the nesting limit the parse stops with a located error, long before
// the big stack is used up.  Parentheses open two rules per level, nested
// function declarations one.
TEST(ParserDepth, NestingLimitGivesALocatedError) {
  const long levels = kMaxParseNesting;
  struct Case {
    const char* name;
    std::string source;
    long position;  // just after the token where the limit is reached
  };
  std::vector<Case> cases = {
      {"parens", repeat("(", levels) + "x" + repeat(")", levels), kMaxParseNesting / 2},
  };
  cases.push_back({"function declarations", repeat("function f() {", levels + 1) + repeat("}", levels + 1),
                   14 * kMaxParseNesting + 8});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Error> err;
    run_on_big_stack([&] { err = error_from([&] { parse_text(c.source); }); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->proc_name(), "parser");
    EXPECT_EQ(err->message, "Nesting too deep: the input exceeds the nesting limit");
    ASSERT_TRUE(err->location.is_pair());
    EXPECT_EQ(caddr(err->location).as_int(), c.position);
  }
}

// Random inputs, from JavaScript fragments and raw bytes: a tree or a
// clean Error, never a crash.
TEST(ParserDepth, RandomInputsGiveATreeOrAnError) {
  const char* pieces[] = {"a", "1", "'s'", "/", "/=", "(", ")", "[", "]", "{", "}", ";", ",", ".", "?", ":",
                          "=", "+", "++", "-", "!", "in", "var", "for", "if", "else", "function", "new", "return",
                          "\n", " ", "/*", "*/", "//", "\"", "\\", "switch", "case", "default", "try", "catch", "x:"};
  std::mt19937 rng(12345);
  int trees = 0, errors = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string src;
    int len = static_cast<int>(rng() % 40);
    for (int k = 0; k < len; ++k) {
      if (rng() % 8 == 0)
        src += static_cast<char>(rng() % 256);
      else
        src += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
      if (rng() % 2) src += ' ';
    }
    try {
      parse_text(src, PragmaSource([]() -> Value { return make_string("p"); }));
      ++trees;
    } catch (const Error&) {
      ++errors;
    }
  }
  EXPECT_GT(trees, 0);
  EXPECT_GT(errors, 0);
}

}  // namespace
}  // namespace tarnwick::test
