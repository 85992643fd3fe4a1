#include <gtest/gtest.h>

#include "core/symbol.h"
#include "parse_util.h"

namespace tarnwick::test {
namespace {

// One table row. Both members are plain C strings, so a row can be written as a pair of literals,
// and the text of each ends at its first NUL.
struct TreeCase {
  const char* source;
  // Statements are joined by one space without enclosing brackets, so "a\nb" gives "(Ref a) (Ref
  // b)" and an empty program gives the empty string. Lists inside a node do keep their brackets,
  // as in (Block []).
  const char* tree;  // the program's statements, rendered
};

// Needs no state of its own; it ties the tables to a single test body. Each instantiation below
// must have a prefix of its own within this suite, since the prefix becomes part of the test
// names.
class ParseTable : public testing::TestWithParam<TreeCase> {};

// The comparison is on the exact text, so spacing and the order of children count. The source is
// streamed on failure because both compared strings are trees and would not show which program was
// parsed.
TEST_P(ParseTable, Tree) { EXPECT_EQ(parse_sexp(GetParam().source), GetParam().tree) << GetParam().source; }

// A missing else prints as (NOP), while omitted for clauses and a missing label, return value,
// catch or finally print as #f. An else joins the nearest if, so in "if (a) if (b) c; else d;" the
// outer if gets (NOP). A line break ends return, break and a before ++, yet "a\n(b)" is still one
// call. In a for header a bare "in" ends the initializer: "var x = a in b" gives x the value a and
// loops over b. Inside parentheses, brackets or the middle of a conditional, "in" is an ordinary
// operator.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParseTable,
    testing::Values(
        TreeCase{"", ""}, TreeCase{"  // c\n /* x\n */ \r\n", ""}, TreeCase{";", "(NOP)"},
        TreeCase{"if (a) b", "(If (Ref a) (Ref b) (NOP))"},
        TreeCase{"if (a) if (b) c; else d;", "(If (Ref a) (If (Ref b) (Ref c) (Ref d)) (NOP))"},
        TreeCase{"if (a) b; else if (c) d; else e", "(If (Ref a) (Ref b) (If (Ref c) (Ref d) (Ref e)))"},
        TreeCase{"if (a) b; else if (c) d", "(If (Ref a) (Ref b) (If (Ref c) (Ref d) (NOP)))"},
        TreeCase{"if (a) b\nelse c", "(If (Ref a) (Ref b) (Ref c))"},
        TreeCase{"var a, b = 1;", "(Var-Decl-List [(Decl a) (Init (Decl b) (Number 1))])"},
        TreeCase{"var a\nvar b", "(Var-Decl-List [(Decl a)]) (Var-Decl-List [(Decl b)])"},
        TreeCase{"{ var a }", "(Block [(Var-Decl-List [(Decl a)])])"},
        TreeCase{"var a = b, c", "(Var-Decl-List [(Init (Decl a) (Ref b)) (Decl c)])"},
        TreeCase{"for (;;) x;", "(For #f #f #f (Ref x))"},
        TreeCase{"for (var i = 0; i < n; i++) ;",
                 "(For (Var-Decl-List [(Init (Decl i) (Number 0))]) (Binary (Ref i) < (Ref n)) (Postfix (Ref i) ++) "
                 "(NOP))"},
        TreeCase{"for (i = 0, j = 1; ; ) {}",
                 "(For (Sequence [(Vassig (Ref i) (Number 0)) (Vassig (Ref j) (Number 1))]) #f #f (Block []))"},
        TreeCase{"for (var k in o) s;", "(For-In (Var-Decl-List [(Decl k)]) (Ref o) (Ref s))"},
        TreeCase{"for (k in o) s;", "(For-In (Ref k) (Ref o) (Ref s))"},
        TreeCase{"for (a.b in o) s;", "(For-In (Access (Ref a) (String 'b')) (Ref o) (Ref s))"},
        TreeCase{"for (var x = a in b) s;", "(For-In (Var-Decl-List [(Init (Decl x) (Ref a))]) (Ref b) (Ref s))"},
        TreeCase{"for (f() in o);", "(For-In (Call (Ref f) []) (Ref o) (NOP))"},
        TreeCase{"for (a ? b in c : d in o);",
                 "(For-In (Cond (Ref a) (Binary (Ref b) in (Ref c)) (Ref d)) (Ref o) (NOP))"},
        TreeCase{"for (x = (a in b); x; ) ;",
                 "(For (Vassig (Ref x) (Binary (Ref a) in (Ref b))) (Ref x) #f (NOP))"},
        TreeCase{"for (f(a in b), [c in d];;);",
                 "(For (Sequence [(Call (Ref f) [(Binary (Ref a) in (Ref b))]) (Array [(Array-Element 0 (Binary (Ref c) in "
                 "(Ref d)))] 1)]) #f #f (NOP))"},
        TreeCase{"while (a) b;", "(While (Ref a) (Ref b))"},
        TreeCase{"do a; while (b)", "(Do (Ref a) (Ref b))"},
        TreeCase{"do a; while (b); c", "(Do (Ref a) (Ref b)) (Ref c)"},
        TreeCase{"continue; break lbl; continue x", "(Continue #f) (Break lbl) (Continue x)"},
        TreeCase{"break\na", "(Break #f) (Ref a)"},
        TreeCase{"return\n1", "(Return #f) (Number 1)"},
        TreeCase{"return a, b;", "(Return (Sequence [(Ref a) (Ref b)]))"},
        TreeCase{"function f(){return}", "(Fun-Binding (Decl f) (Fun [] (Block [(Return #f)])))"},
        TreeCase{"with (o) x;", "(With (Ref o) (Ref x))"},
        TreeCase{"switch (x) { case 1: a(); default: b(); case 2: }",
                 "(Switch (Ref x) [(Case (Number 1) (Block [(Call (Ref a) [])])) (Default (Block [(Call (Ref b) [])])) "
                 "(Case (Number 2) (Block []))])"},
        TreeCase{"switch (x) {}", "(Switch (Ref x) [])"},
        TreeCase{"throw e;", "(Throw (Ref e))"},
        TreeCase{"try {}", "(Try (Block []) #f #f)"},
        TreeCase{"try {} catch (e) {} finally {}", "(Try (Block []) (Catch (Param e) (Block [])) (Block []))"},
        TreeCase{"try { a } finally { b }", "(Try (Block [(Ref a)]) #f (Block [(Ref b)]))"},
        TreeCase{"a: b: c;", "(Labeled a (Labeled b (Ref c)))"},
        TreeCase{"a\n++b", "(Ref a) (Unary ++ (Ref b))"},
        TreeCase{"a\n(b)", "(Call (Ref a) [(Ref b)])"},
        TreeCase{"a\nb", "(Ref a) (Ref b)"},
        TreeCase{"function f(a, b) { return a }",
                 "(Fun-Binding (Decl f) (Fun [(Param a) (Param b)] (Block [(Return (Ref a))])))"},
        TreeCase{"function f() { function g() {} }",
                 "(Fun-Binding (Decl f) (Fun [] (Block [(Fun-Binding (Decl g) (Fun [] (Block [])))])))"},
        // Below the top level a function statement is a declaration too.
        TreeCase{"{ function f() {} }", "(Block [(Fun-Binding (Decl f) (Fun [] (Block [])))])"},
        TreeCase{"if (a) function f() {}", "(If (Ref a) (Fun-Binding (Decl f) (Fun [] (Block []))) (NOP))"},
        TreeCase{"l: function f() {}", "(Labeled l (Fun-Binding (Decl f) (Fun [] (Block []))))"}));

// A block comment that spans lines separates statements like a line break.
INSTANTIATE_TEST_SUITE_P(
    MultiLineComments, ParseTable,
    testing::Values(TreeCase{"return /*\n*/ 42", "(Return #f) (Number 42)"},
                    TreeCase{"a /*\r*/ ++b", "(Ref a) (Unary ++ (Ref b))"},
                    TreeCase{"x = 1 /*\n*/ y = 2", "(Vassig (Ref x) (Number 1)) (Vassig (Ref y) (Number 2))"},
                    TreeCase{"break /*\n*/ a", "(Break #f) (Ref a)"},
                    TreeCase{"return /* */ 42", "(Return (Number 42))"},
                    TreeCase{"return // c\r42", "(Return #f) (Number 42)"}));

// An assignment to an Access becomes Accsig and other targets become Vassig, even "f() = 1"; the
// parser accepts that, and the CPS transformation refuses it. The operators || and | print as OR
// and BIT_OR. In "new new A(1)(2)(3)" the inner new takes (1), the outer takes (2), and (3) is
// left as a call. Array elements carry their index and the array its length, so holes survive:
// "[1,,2]" has elements 0 and 2 and length 3, while one trailing comma adds nothing, as in "[1,]"
// with length 1. A slash starts a regular expression where an operand is expected and divides
// after one.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ParseTable,
    testing::Values(
        TreeCase{"a = b = c", "(Vassig (Ref a) (Vassig (Ref b) (Ref c)))"},
        TreeCase{"a.b = 1", "(Accsig (Access (Ref a) (String 'b')) (Number 1))"},
        TreeCase{"a[i] += 2", "(Accsig-op (Access (Ref a) (Ref i)) (Number 2) +)"},
        TreeCase{"x |= 1", "(Vassig-op (Ref x) (Number 1) BIT_OR)"},
        TreeCase{"x *= 1; x /= 2; x %= 3; x -= 4; x <<= 5; x >>= 6; x >>>= 7; x &= 8; x ^= 9",
                 "(Vassig-op (Ref x) (Number 1) *) (Vassig-op (Ref x) (Number 2) /) (Vassig-op (Ref x) (Number 3) %) "
                 "(Vassig-op (Ref x) (Number 4) -) (Vassig-op (Ref x) (Number 5) <<) (Vassig-op (Ref x) (Number 6) >>) "
                 "(Vassig-op (Ref x) (Number 7) >>>) (Vassig-op (Ref x) (Number 8) &) (Vassig-op (Ref x) (Number 9) ^)"},
        TreeCase{"1 = 2", "(Vassig (Number 1) (Number 2))"},
        TreeCase{"(a) = 1", "(Vassig (Ref a) (Number 1))"},
        TreeCase{"(o.p) = 1", "(Accsig (Access (Ref o) (String 'p')) (Number 1))"},
        TreeCase{"f() = 1", "(Vassig (Call (Ref f) []) (Number 1))"},
        TreeCase{"a || b && c", "(Binary (Ref a) OR (Binary (Ref b) && (Ref c)))"},
        TreeCase{"a | b", "(Binary (Ref a) BIT_OR (Ref b))"},
        TreeCase{"a - b - c", "(Binary (Binary (Ref a) - (Ref b)) - (Ref c))"},
        TreeCase{"a + b * c", "(Binary (Ref a) + (Binary (Ref b) * (Ref c)))"},
        TreeCase{"!a == b", "(Binary (Unary ! (Ref a)) == (Ref b))"},
        // Every level, loosest first, then tightest first.
        TreeCase{"a || b && c | d ^ e & f == g < h << i + j * k",
                 "(Binary (Ref a) OR (Binary (Ref b) && (Binary (Ref c) BIT_OR (Binary (Ref d) ^ (Binary (Ref e) & "
                 "(Binary (Ref f) == (Binary (Ref g) < (Binary (Ref h) << (Binary (Ref i) + (Binary (Ref j) * (Ref "
                 "k)))))))))))"},
        TreeCase{"a % b - c >>> d >= e !== f & g ^ h | i && j || k",
                 "(Binary (Binary (Binary (Binary (Binary (Binary (Binary (Binary (Binary (Binary (Ref a) % (Ref b)) - "
                 "(Ref c)) >>> (Ref d)) >= (Ref e)) !== (Ref f)) & (Ref g)) ^ (Ref h)) BIT_OR (Ref i)) && (Ref j)) OR "
                 "(Ref k))"},
        TreeCase{"a instanceof B in c != d === e",
                 "(Binary (Binary (Binary (Binary (Ref a) instanceof (Ref B)) in (Ref c)) != (Ref d)) === (Ref e))"},
        TreeCase{"a * b / c % d", "(Binary (Binary (Binary (Ref a) * (Ref b)) / (Ref c)) % (Ref d))"},
        TreeCase{"a ? b : c ? d : e", "(Cond (Ref a) (Ref b) (Cond (Ref c) (Ref d) (Ref e)))"},
        TreeCase{"a ? b : c = d", "(Cond (Ref a) (Ref b) (Vassig (Ref c) (Ref d)))"},
        TreeCase{"a ? b = 1 : c", "(Cond (Ref a) (Vassig (Ref b) (Number 1)) (Ref c))"},
        TreeCase{"x = a || b ? c : d", "(Vassig (Ref x) (Cond (Binary (Ref a) OR (Ref b)) (Ref c) (Ref d)))"},
        TreeCase{"a, b", "(Sequence [(Ref a) (Ref b)])"},
        TreeCase{"(a, b)", "(Sequence [(Ref a) (Ref b)])"},
        TreeCase{"-a++", "(Unary - (Postfix (Ref a) ++))"},
        TreeCase{"- - x", "(Unary - (Unary - (Ref x)))"},
        TreeCase{"!typeof x", "(Unary ! (Unary typeof (Ref x)))"},
        TreeCase{"delete o.p; void 0; ~x; ++x; --x; +x; x--",
                 "(Unary delete (Access (Ref o) (String 'p'))) (Unary void (Number 0)) (Unary ~ (Ref x)) (Unary ++ (Ref "
                 "x)) (Unary -- (Ref x)) (Unary + (Ref x)) (Postfix (Ref x) --)"},
        TreeCase{"new A", "(New (Ref A) [])"},
        TreeCase{"new A()", "(New (Ref A) [])"},
        TreeCase{"new A.B(1).c()",
                 "(Call (Access (New (Access (Ref A) (String 'B')) [(Number 1)]) (String 'c')) [])"},
        TreeCase{"new new A", "(New (New (Ref A) []) [])"},
        TreeCase{"new new A(1)(2)(3)", "(Call (New (New (Ref A) [(Number 1)]) [(Number 2)]) [(Number 3)])"},
        TreeCase{"new a[b].c", "(New (Access (Access (Ref a) (Ref b)) (String 'c')) [])"},
        TreeCase{"new (f())()", "(New (Call (Ref f) []) [])"},
        TreeCase{"f(a)(b)", "(Call (Call (Ref f) [(Ref a)]) [(Ref b)])"},
        TreeCase{"f(a, b = 1)", "(Call (Ref f) [(Ref a) (Vassig (Ref b) (Number 1))])"},
        TreeCase{"o[a, b]", "(Access (Ref o) (Sequence [(Ref a) (Ref b)]))"},
        TreeCase{"o['n'].m", "(Access (Access (Ref o) (String 'n')) (String 'm'))"},
        TreeCase{"this; null; true; false", "(This) (Null null) (Bool #t) (Bool #f)"},
        TreeCase{"0x1F; 'a\\'b'; \"q\"", "(Number 0x1F) (String 'a\\'b') (String \"q\")"},
        TreeCase{"[1,,2]", "(Array [(Array-Element 0 (Number 1)) (Array-Element 2 (Number 2))] 3)"},
        TreeCase{"[1,]", "(Array [(Array-Element 0 (Number 1))] 1)"},
        TreeCase{"[1,,]", "(Array [(Array-Element 0 (Number 1))] 2)"},
        TreeCase{"[,]", "(Array [] 1)"}, TreeCase{"[]", "(Array [] 0)"},
        TreeCase{"[,1]", "(Array [(Array-Element 1 (Number 1))] 2)"},
        TreeCase{"({a: 1, \"b\": 2, 'c': 3, 4: 5})",
                 "(Obj-Init [(Property-Init (String \"a\") (Number 1)) (Property-Init (String \"b\") (Number 2)) "
                 "(Property-Init (String 'c') (Number 3)) (Property-Init (Number 4) (Number 5))])"},
        TreeCase{"({})", "(Obj-Init [])"},
        TreeCase{"({a: b = 1, c: d ? e : f})",
                 "(Obj-Init [(Property-Init (String \"a\") (Vassig (Ref b) (Number 1))) (Property-Init (String \"c\") "
                 "(Cond (Ref d) (Ref e) (Ref f)))])"},
        TreeCase{"x = /ab+c/gi", "(Vassig (Ref x) (RegExp /ab+c/gi))"},
        TreeCase{"x = /=a/", "(Vassig (Ref x) (RegExp /=a/))"},
        TreeCase{"x = a / b / c", "(Vassig (Ref x) (Binary (Binary (Ref a) / (Ref b)) / (Ref c)))"},
        TreeCase{"x /= /a/", "(Vassig-op (Ref x) (RegExp /a/) /)"},
        TreeCase{"/re/.test(s)", "(Call (Access (RegExp /re/) (String 'test')) [(Ref s)])"},
        TreeCase{"f(/a b/, c)", "(Call (Ref f) [(RegExp /a b/) (Ref c)])"},
        TreeCase{"f = function () {}", "(Vassig (Ref f) (Fun [] (Block [])))"},
        TreeCase{"f = function g(a) { return a }",
                 "(Vassig (Ref f) (Named-Fun (Decl g) (Fun [(Param a)] (Block [(Return (Ref a))]))))"},
        TreeCase{"(function () {})()", "(Call (Fun [] (Block [])) [])"}));

// Literals are not evaluated by the parser, so later stages receive the spelling and not a
// computed number or an unescaped string.
TEST(Parser, LiteralValuesAreTheSourceText) {
  Program* p = parse_text("x = 007e1; y = 'a\\n'; z = null");
  // The body is held as a general node, so it has to be cast to Block before its statement list
  // can be reached. The car, cadr and caddr below pick the first, second and third assignment.
  Value stmts = cast<Block>(p->body)->stmts;
  Node* num = cast<Assig>(car(stmts).as_node())->rhs;
  // A fatal assertion, so that a node of another class ends the test here before the casts that
  // follow.
  ASSERT_TRUE(isa<Number>(num));
  // The value has to be a string before as_string is used on it. The leading zeros and the
  // exponent of 007e1 would be lost if it were stored as a number.
  ASSERT_TRUE(cast<Number>(num)->val.is_string());
  EXPECT_EQ(cast<Number>(num)->val.as_string()->view(), "007e1");
  Node* str = cast<Assig>(cadr(stmts).as_node())->rhs;
  // The expected text is five characters: two quotes, the letter a, a backslash and the letter n.
  // The C++ escape doubles the backslash; the program itself contains just one.
  EXPECT_EQ(cast<String>(str)->val.as_string()->view(), "'a\\n'");
  Node* null = cast<Assig>(caddr(stmts).as_node())->rhs;
  // Null differs from the other two literals: its value is the interned symbol, not a string, so
  // it is compared with a Value made from the same symbol.
  EXPECT_EQ(cast<Null>(null)->val, Value(intern("null")));
}

TEST(Parser, PragmaTakesItsTextFromTheSource) {
  // Captured by reference in the lambda, so it has to stay alive until the parse is over.
  int calls = 0;
  // The length 8 is required: a std::string made from the bare literal would stop at the first NUL
  // and hold only "x = ". The eight characters include both NULs, one as the right side of an
  // assignment and one as a whole statement ending the input without a semicolon.
  Program* p = parse_text(std::string("x = \0;\n\0", 8), PragmaSource([&]() -> Value {
                            ++calls;
                            return make_string(calls == 1 ? "first" : "second");
                          }));
  EXPECT_EQ(calls, 2);
  // This renders the list value itself, so the enclosing brackets appear here, unlike in the table
  // rows.
  EXPECT_EQ(sexp(cast<Block>(p->body)->stmts), "[(Vassig (Ref x) (Pragma first)) (Pragma second)]");
}

TEST(Parser, PragmaSourceMayBeAProcedureValue) {
  Procedure* src = make_procedure("src", 0, [](Procedure*, const Value*, int) -> Value { return make_string("P"); });
  Value tree = checked_parse(string_port(std::string("\0", 1)), src);
  EXPECT_EQ(sexp(cast<Block>(cast<Program>(tree.as_node())->body)->stmts), "[(Pragma P)]");
}

}  // namespace
}  // namespace tarnwick::test

namespace tarnwick::test {
namespace {

// Parsed nodes remember where they were read (the position just after
// the last token consumed when the node was made); nodes made after the
// parse carry no location.
TEST(ParseTree, NodesKnowWhereTheyWereParsed) {
  Program* p = parse_text("a;\n  bb;");
  // The index counts from zero, so 1 selects the second statement, bb.
  Node* b = list_ref(cast<Block>(p->body)->stmts, 1).as_node();
  // Offsets count characters from zero across lines: "a;" and the line break fill 0 to 2, the two
  // spaces 3 and 4, and bb 5 and 6. The position after bb is therefore 7; had the semicolon been
  // consumed first, it would be 8.
  EXPECT_EQ(location_text(node_location(b)), "test.js:7");
  // A missing location is the false value, which cannot be mistaken for a position at offset 0.
  EXPECT_TRUE(node_location(make_Ref(intern("c"))).is_false());
}

}  // namespace
}  // namespace tarnwick::test
